#pragma once
// Step 3 of the profile assistant: a data type (and for some types a format) per column,
// then the profile is written. The fixed-width twin f_Assi3 and the separated twin
// f_Assi3v share everything but how a column's position is shown and written.
#include <QDialog>
#include <array>
#include <filesystem>

#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/AssistantSamples.h"
#include "Fremddatei/freeimport/AssistantState.h"
#include "Fremddatei/freeimport/FieldMapping.h"
#include "Fremddatei/freeimport/ProfileAssistantPort.h"
#include "Fremddatei/freeimport/ui/AssistantWidgets.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace fd::freeimport::ui {

class MappingStep : public QDialog {
  Q_OBJECT
 public:
  // Builds the grids from the columns step 2 found; earlier assignments are lost.
  void load();

  // Gives the selected row (0-based) a data type, as a choice in the type list does.
  void chooseType(const QString& type);
  void selectRow(int row);

  // The assignment and formats as they stand.
  MappingDraft draft() const;

 signals:
  void profileWritten();  // the profile path and the writing step are in the state
  void zurueck();
  void abbrechen();

 protected:
  // ui tells the step's messages; dialogs asks for the profile's name and fixed amount.
  MappingStep(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs, std::filesystem::path programFolder,
              bool fixedWidth, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox* buildFormatFrames();
  void showFrameFor(const QString& type);
  void finish();
  int selectedRow() const;

  AssistantState& state_;
  UiPort& ui_;
  ProfileAssistantPort& dialogs_;
  const std::filesystem::path programFolder_;
  const bool fixedWidth_;

  std::vector<FixedColumn> columns_;  // fixed width: the position of each row
  SampleTable records_;               // the sample's record lines cut into the columns

  QTableWidget* mapping_;  // SGrid2
  QTableWidget* sample_;   // SGrid1
  QComboBox* types_;       // Kombi1

  QGroupBox* betragFrame_;     // B_Betrag
  QComboBox* betragFormat_;    // Kombi3
  QGroupBox* skontoFrame_;     // SB_Betrag
  QComboBox* skontoFormat_;    // Kombi9
  QGroupBox* terminFrame_;     // B_Termin
  std::array<QComboBox*, 5> dateParts_{};  // Kombi4 .. Kombi8
  QLabel* datePreview_;        // B_Datum
  QGroupBox* zahlweiseFrame_;  // B_Zahlweise
  std::array<QLineEdit*, 6> zahlweise_{};  // x_zahlweise
  QGroupBox* waehrungFrame_;   // B_Waehrung
  std::array<QLineEdit*, 2> waehrung_{};   // x_Waehrung: DM, EURO
  QComboBox* otherCurrency_;   // Kombi2
};

// Step 3 for fixed-width files (positions are start and length; the grid shows "Info").
class f_Assi3 : public MappingStep {
  Q_OBJECT
 public:
  f_Assi3(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs, std::filesystem::path programFolder,
          QWidget* parent = nullptr);
};

// Step 3 for separated files (positions are column numbers).
class f_Assi3v : public MappingStep {
  Q_OBJECT
 public:
  f_Assi3v(AssistantState& state, UiPort& ui, ProfileAssistantPort& dialogs, std::filesystem::path programFolder,
           QWidget* parent = nullptr);
};

}  // namespace fd::freeimport::ui
