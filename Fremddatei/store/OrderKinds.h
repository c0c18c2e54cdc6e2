#pragma once
// The order kinds the module keeps payments of, each named by its text key. Every list of
// text keys (payment tabs, totals, the importers' and the command line's checks) is this one.
#include <algorithm>
#include <array>
#include <string_view>

namespace fd::store {

// The five order kinds in the order of the tabs of every payment window.
struct OrderKind {
  const char* textschluessel;  // "51000", ...
  const char* displayName;     // "Standardüberweisungen", ...
  const char* tabCaption;      // "Überw", ...
};
inline constexpr std::array<OrderKind, 5> kOrderKinds{{
    {"51000", "Standardüberweisungen", "Überw"},
    {"05000", "Lastschriften (Einzugsermächtigung)", "Last"},
    {"53000", "Lohn-/Gehalt-/Rentenzahlungen", "Löhne"},
    {"54000", "Vermögenswirksame Leistungen", "VWL"},
    {"04000", "Abbuchungsverfahren", "Abbuch"},
}};

// True for the text key of one of the five order kinds ("51000", "05000", ...).
inline bool isOrderKindKey(std::string_view textschluessel) {
  return std::any_of(kOrderKinds.begin(), kOrderKinds.end(),
                     [&](const OrderKind& kind) { return kind.textschluessel == textschluessel; });
}

// The class of an order kind: credit transfers (text keys from 50000 on) or direct debits
// (below). A send job carries the orders of one class.
enum class OrderClass { Ueberweisung, Lastschrift };
// The class of a text key as the host's Val() reads it ("05000" is 5000, "" is 0).
OrderClass orderClassOfKey(std::string_view textschluessel);

// Single or collective order: the "Einzel…"/"Sammel…" of Zahlungen.AusfuehrungAls.
enum class OrderForm { Einzel, Sammel };

// Zahlungen.AusfuehrungAls: "Einzelüberweisung", "Sammelüberweisung", "Einzellastschrift"
// or "Sammellastschrift".
constexpr std::string_view ausfuehrungAls(OrderClass orderClass, OrderForm form) {
  if (orderClass == OrderClass::Ueberweisung)
    return form == OrderForm::Einzel ? "Einzelüberweisung" : "Sammelüberweisung";
  return form == OrderForm::Einzel ? "Einzellastschrift" : "Sammellastschrift";
}

}  // namespace fd::store
