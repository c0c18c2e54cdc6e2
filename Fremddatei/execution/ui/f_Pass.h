#pragma once
// f_Pass ("HBCI Legitimation"): asks the person to insert the chip card of the contact
// before the HBCI dialog signs with it.
#include <QDialog>
#include <string_view>

namespace fd::execution::ui {

class f_Pass : public QDialog {
  Q_OBJECT
 public:
  // Accepted ("&Weiter >") when the person confirmed; rejected ("&Abbrechen") otherwise.
  explicit f_Pass(std::string_view contact, QWidget* parent = nullptr);
};

}  // namespace fd::execution::ui
