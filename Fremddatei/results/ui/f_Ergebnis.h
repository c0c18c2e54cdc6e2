#pragma once
// The result overview after an execution run ("Statusbericht letzte Übertragung"): the send
// jobs of the run with their outcome, the messages of the current job, printing of the
// protocol and of the executed payments, and the removal of the run's jobs on closing.
//
// What it reads from the run state: the store's folder, state.chosenChannel (the run's
// channel; a DTA run never prints its protocol by itself), the two print options of the
// execution window as kept in the settings record (printTransferProtocol(),
// printExecutedPayments(); non-zero = print when the window first shows), the payment print
// choices of the settings record (paymentPrintFormat(), paymentSortEntry(), printSign,
// clerkNote()), state.user, and state.statisticsMode (true: the jobs stay on closing).
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/results/Ergebnis.h"
#include "Fremddatei/results/PrintDialogPort.h"
#include "Fremddatei/results/ui/QtPrintDialogs.h"

class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QTableWidget;

namespace fd::results {

class f_Ergebnis : public QDialog {
  Q_OBJECT
 public:
  // The print dialog is xDrucken over this window, or answered by printDialogs.
  f_Ergebnis(RunState& state, QWidget* parent = nullptr);
  f_Ergebnis(RunState& state, PrintDialogPort& printDialogs, QWidget* parent = nullptr);

  // Command5 "Drucken": asks how to print the protocols, then prints them so.
  void drucken();
  // The protocol of every listed job ("Alles") or of the current one ("Auswahl"), with the
  // choice's preview and copies.
  void printProtocols(const ProtocolPrintChoice& choice);

  // The protocol of every listed job, one report run each, to the printer.
  void DruckenProt();
  // The executed payments of every listed job that sent something, to the printer.
  void DruckenZahlungen();
  // Fills "Institutsmeldungen" with the job's bank messages.
  void MeldungAnzeigen(std::int32_t lfdNr);

  const std::vector<SendJob>& jobs() const { return jobs_; }

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  f_Ergebnis(RunState& state, PrintDialogPort* printDialogs, QWidget* parent);
  void load(const std::string& orderClause);
  void sortBy(int column);
  void showJob(int row);
  void printProtocolRuns(const std::vector<SendJob>& jobs, bool preview, int copies);
  void firstPaint();
  void showError(const std::string& text);

  RunState& state_;
  QtPrintDialogs windowDialogs_;
  PrintDialogPort& printDialogs_;
  int protocolFormat_ = Liste;  // shown again the next time the dialog opens
  std::vector<SendJob> jobs_;
  SortFlags sortFlags_;
  bool painted_ = false;
  bool closed_ = false;
  QTableWidget* Grid2_;
  QLabel* ausfuehrung_;
  QLabel* datum_;
  QPlainTextEdit* KaMeldung1_;
  QLabel* institutsLabel_;
  QPlainTextEdit* rMeldung_;
  QScrollBar* Schieber_;
};

// Shows the overview modally over parent (the planning window at the end of a run); the
// run's jobs are removed when it closes, unless they are kept for the statistics.
void showResultOverview(RunState& state, QWidget* parent);

}  // namespace fd::results
