#pragma once
// Choice of the ordering account and the order kind before imported payments are stored
// (window f_Auftraggeber): the current user's online current accounts, the five order
// kinds with their text keys, the warnings before direct debits, and the choice taken.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/OrderingAccountPort.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/OrderKinds.h"

namespace fd::freeimport {

// The account list without its ordering clause; the user name is bound to "?".
inline constexpr std::string_view kAuftraggeberQuery =
    "select KontoNr, BLZ, Bank, Bezeichnung, NameEins, NameZwei, leer, Waehrung, letzter_Abruf, Auf_Nr, Gruppe, "
    "code, fnr, teilnehmer, Bereich, Screen_gateway FROM Auftraggeber where leer = "
    "'Giro-/Kontokorrentkonto' and (HBCI = true or Btx = true) and (IsNull(user) or user = ?)";
inline constexpr std::string_view kInitialOrder = " order by Auftraggeber.NameEins";

// The grid's columns in their order: caption and field.
struct AccountColumn {
  const char* caption;
  const char* field;
};
inline constexpr std::array<AccountColumn, 6> kAccountColumns{{
    {"Bezeichnung", "Bezeichnung"},
    {"Name", "NameEins"},
    {"KontoNr.", "KontoNr"},
    {"Bank", "Bank"},
    {"Auf_Nr", "Auf_Nr"},
    {"Kontotyp", "leer"},
}};

// The items of the combo box ComboZahlart: the order kinds with the credit transfers first,
// each group in the order of the tabs. An item shows the kind's name and its key in brackets.
std::array<store::OrderKind, store::kOrderKinds.size()> Zahlarten();

// The text key of a combo text; any text that is no item gives "51000".
std::string TextschluesselFor(std::string_view comboText);

// The account list with its sort state: each sortable column toggles between ascending
// and descending on every click.
class AccountList {
 public:
  explicit AccountList(std::string user) : user_(std::move(user)) {}

  // The record source: the kept query plus the current ordering clause.
  std::string recordSource() const { return std::string(kAuftraggeberQuery) + order_; }
  store::Params params() const { return {store::Value(user_)}; }

  // A click on the header of a grid column (index into kAccountColumns); returns false for
  // a column that does not sort ("Auf_Nr").
  bool sortBy(std::size_t column);

  // Reads the rows of the current record source from StammPro.mdb.
  store::Recordset open(store::Database& stammPro) const { return stammPro.openRecordset(recordSource(), params()); }

 private:
  std::string user_;
  std::string order_{kInitialOrder};
  std::array<bool, kAccountColumns.size()> descendingNext_{};  // each column's toggle, initially off
};

// "Weiter >": with the Auf_Nr of the selected row (none when no row is selected) and the
// combo's text. Asks before direct debits. The choice when it was accepted (the window
// closes); nothing when no row was selected (told) or a direct-debit warning was answered
// No (the window stays).
std::optional<OrderingAccountChoice> AcceptChoice(std::optional<long> selectedAufNr, std::string_view comboText,
                                                  UiPort& ui);

}  // namespace fd::freeimport
