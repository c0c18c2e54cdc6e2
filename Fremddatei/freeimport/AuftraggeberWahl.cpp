/*
 * Supports the ordering-account window. It builds the order-kind list for the combo box, maps a
 * combo text back to its text key, keeps the account grid's ordering clause as header clicks
 * toggle it, and accepts a choice. AcceptChoice first requires a selected account, then looks up
 * the key of the combo text, and asks for confirmation only for the two direct-debit keys; a No
 * leaves no choice.
 */
#include "Fremddatei/freeimport/AuftraggeberWahl.h"

#include <algorithm>

namespace fd::freeimport {

namespace {

// Ordering clauses per sortable column: ascending, descending. Account and bank numbers
// sort as numbers.
struct SortClauses {
  const char* ascending;
  const char* descending;
};
// Indexed like kAccountColumns, so a grid column index picks its clauses directly; the empty entry
// marks the Auf_Nr column, which sortBy refuses. Only the clicked field changes direction; the
// tie-breaking fields stay ascending either way.
constexpr std::array<std::optional<SortClauses>, kAccountColumns.size()> kSortClauses{{
    SortClauses{" order by Auftraggeber.Bezeichnung, Auftraggeber.Bank",
                " order by Auftraggeber.Bezeichnung DESC, Auftraggeber.Bank"},
    SortClauses{" order by Auftraggeber.NameEins, cdbl(Auftraggeber.BLZ), cdbl(Auftraggeber.KontoNr)",
                " order by Auftraggeber.NameEins DESC, cdbl(Auftraggeber.BLZ), cdbl(Auftraggeber.KontoNr)"},
    SortClauses{" order by cdbl(Auftraggeber.KontoNr), cdbl(Auftraggeber.BLZ)",
                " order by cdbl(Auftraggeber.KontoNr) DESC, cdbl(Auftraggeber.BLZ)"},
    SortClauses{" order by Auftraggeber.Bank, Auftraggeber.Bezeichnung",
                " order by Auftraggeber.Bank DESC, Auftraggeber.Bezeichnung"},
    std::nullopt,  // Auf_Nr
    SortClauses{" order by Auftraggeber.leer, Auftraggeber.NameEins, cdbl(Auftraggeber.BLZ), cdbl(Auftraggeber.KontoNr)",
                " order by Auftraggeber.leer DESC, Auftraggeber.NameEins, cdbl(Auftraggeber.BLZ), "
                "cdbl(Auftraggeber.KontoNr)"},
}};

constexpr const char* kRepeatQuestion = "\n\nSind diese Vereinbarungen getroffen worden?";

// Only "05000" and "04000" raise a warning, and the yes/no answer decides; every other key passes
// without asking.
bool directDebitAgreed(std::string_view textschluessel, UiPort& ui) {
  if (textschluessel == "05000")
    return ui.confirm(
        std::string("Lastschriften dürfen nur dann genutzt werden, wenn eine Genehmigung Ihrer Bank/Sparkasse, sowie "
                    "eine Einzugsermächtigung des Zahlungspflichtigen vorliegt.") +
            kRepeatQuestion,
        "A C H T U N G");
  if (textschluessel == "04000")
    return ui.confirm(
        std::string("Das Abbuchungsverfahren darf nur gewählt werden, wenn zwischen Bank und Zahlungspflichtige "
                    "entsprechende Vereinbarungen getroffen wurden! Setzen Sie sich hierfür mit Ihrem "
                    "Kreditinstitut in Verbindung!") +
            kRepeatQuestion,
        "ACHTUNG !!!  ACHTUNG !!!  ACHTUNG !!!   ACHTUNG !!!");
  return true;
}

}  // namespace

std::array<store::OrderKind, store::kOrderKinds.size()> Zahlarten() {
  auto kinds = store::kOrderKinds;
  // Credit-transfer kinds move to the front while each group keeps its order from kOrderKinds,
  // e.g. A(transfer), B(other), C(transfer) become A, C, B.
  std::stable_partition(kinds.begin(), kinds.end(), [](const store::OrderKind& kind) {
    return store::orderClassOfKey(kind.textschluessel) == store::OrderClass::Ueberweisung;
  });
  return kinds;
}

std::string TextschluesselFor(std::string_view comboText) {
  for (const store::OrderKind& kind : store::kOrderKinds)
    if (comboText == kind.displayName) return kind.textschluessel;
  // Fallback for a combo text that matches no display name exactly.
  return "51000";
}

bool AccountList::sortBy(std::size_t column) {
  if (column >= kSortClauses.size() || !kSortClauses[column]) return false;
  // Every toggle starts false, so the first click on a column sorts ascending and the second
  // descending. Each column keeps its own toggle, so coming back to a column carries on from where
  // it was left.
  const bool descending = descendingNext_[column];
  order_ = descending ? kSortClauses[column]->descending : kSortClauses[column]->ascending;
  descendingNext_[column] = !descending;
  return true;
}

std::optional<OrderingAccountChoice> AcceptChoice(std::optional<long> selectedAufNr, std::string_view comboText,
                                                  UiPort& ui) {
  if (!selectedAufNr) {
    ui.tell("Sie haben kein Auftraggeberkonto markiert!", Icon::Information, "importieren ...");
    return std::nullopt;
  }
  const std::string key = TextschluesselFor(comboText);
  // The account check runs first, so no direct-debit warning appears when no row is selected.
  if (!directDebitAgreed(key, ui)) return std::nullopt;
  return OrderingAccountChoice{*selectedAufNr, key};
}

}  // namespace fd::freeimport
