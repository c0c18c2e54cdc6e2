// fremddatei: the windowed module, started by the host with its start command, e.g.
//   fremddatei "/1+12000+8000+0+0+Anna+0+++0+0+0+Buchhaltung+0+0+0+0+0+0+1" [--data ORDNER]
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <filesystem>
#include <optional>
#include <string>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/session/StartCommand.h"
#include "Fremddatei/app/main/TransferChannels.h"
#include "Fremddatei/app/main/f_Fremd.h"
#include "Fremddatei/session/ui/QtUiPort.h"
#include "Fremddatei/dtaus/ui/f_ImpDTA.h"
#include "Fremddatei/execution/ui/f_AusZahlungenausfuehren.h"
#include "Fremddatei/freeimport/ui/Assistant.h"
#include "Fremddatei/freeimport/ui/QtOrderingAccount.h"
#include "Fremddatei/freeimport/ui/f_freiImprt.h"
#include "Fremddatei/freeimport/ui/f_openDatei.h"
#include "Fremddatei/results/ui/f_Ergebnis.h"
#include "Fremddatei/results/ui/QtPrintDialogs.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/importing/ui/PaymentGrids.h"
#include "Fremddatei/validation/ui/QtRecipientEditor.h"

namespace {

// The transfer channels, set up once from the run's start-up settings.
const fd::execution::ChannelRegistry& transferChannels(const fd::RunState& state) {
  static const fd::execution::ChannelRegistry channels = fd::makeTransferChannels(state.start, state.programTitle);
  return channels;
}

// The execution planning over the payments selected in an import window's grids. After an
// execution the grids list only what is still pending, so a second "Ausführen" can neither
// count nor choose a payment that went out already.
void planExecution(fd::RunState& state, fd::importing::ui::PaymentGridsWidget& grids, QWidget* importWindow) {
  fd::execution::ui::PlanningLinks links;
  links.chosenPayments = [&grids] { return grids.markedPayments(); };
  links.openResults = fd::results::showResultOverview;
  links.openPaymentPrintOptions = [](fd::RunState& s, QWidget* parent) { fd::results::showPaymentPrintOptions(s, parent); };
  if (fd::execution::ui::openExecutionPlanning(state, transferChannels(state), std::move(links), importWindow) ==
      fd::execution::ui::ExecutionOutcome::Executed)
    grids.reload(state);
}

// The windows' answers to a free-format import: message boxes, the recipient editor and the
// ordering-account choice, each over parent.
struct FreeImportWindowPorts {
  FreeImportWindowPorts(const fd::RunState& state, QWidget* parent)
      : ui(parent), editor(state, parent), orderingAccount(state, ui, parent) {}
  fd::freeimport::FreeImportPorts ports() { return {ui, editor, orderingAccount}; }

  fd::QtUiPort ui;
  fd::validation::QtRecipientEditor editor;
  fd::freeimport::ui::QtOrderingAccount orderingAccount;
};

// The windows of the import chains, opened from the main window.
class ProgramWindows : public fd::ChildWindows {
 public:
  fd::WindowChainEnd openDtaus(fd::RunState& state, QWidget* parent) override {
    return fd::dtaus::ui::openDtausImport(state, parent, [&state](fd::dtaus::ui::f_ImpDTA& window) {
      planExecution(state, *window.paymentGrids(), &window);
    });
  }

  fd::WindowChainEnd openFreeImport(fd::RunState& state, const std::filesystem::path& profile,
                                    QWidget* parent) override {
    FreeImportWindowPorts answers(state, parent);
    auto files = fd::freeimport::ui::chooseDataFiles(state, answers.ui, parent);
    if (files.empty()) return fd::WindowChainEnd::BackToMainWindow;
    fd::freeimport::ui::f_freiImprt window(state, answers.ports(), profile, files.front(), parent);
    QObject::connect(&window, &fd::freeimport::ui::f_freiImprt::executionRequested, &window,
                     [&] { planExecution(state, *window.paymentGrids(), &window); });
    window.exec();
    return fd::WindowChainEnd::BackToMainWindow;
  }

  fd::WindowChainEnd openAssistant(fd::RunState& state, QWidget* parent) override {
    FreeImportWindowPorts answers(state, parent);
    fd::freeimport::ui::runProfileAssistant(state, answers.ports(), parent);
    return fd::WindowChainEnd::BackToMainWindow;
  }
};

struct Arguments {
  std::string startCommand;
  std::optional<std::filesystem::path> dataFolder;
};

// Qt has taken its own options (-platform ...) out of argv already.
Arguments readArguments(const QStringList& args) {
  Arguments a;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      a.dataFolder = std::filesystem::path(args[++i].toStdString());
    } else if (args[i].startsWith("--data=")) {
      a.dataFolder = std::filesystem::path(args[i].mid(7).toStdString());
    } else if (a.startCommand.empty()) {
      a.startCommand = args[i].toStdString();
    }
  }
  return a;
}

void installGermanTranslation(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto* translator = new QTranslator(&app);
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QString("/usr/share/qt6/translations")})
    if (translator->load(QLocale(), "qtbase", "_", folder)) {
      app.installTranslator(translator);
      return;
    }
}

// The data folder must hold the host's databases; a missing one is named with the command
// that creates it.
std::optional<QString> missingData(const std::filesystem::path& folder) {
  const QString create = QString("\n\nEin neuer Datenordner wird angelegt mit:\n  fremddatei-cli init --data \"%1\"\n"
                                 "(mit --demo zusätzlich mit Beispieldaten).")
                             .arg(QString::fromStdString(folder.string()));
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return QString("Der Datenordner %1 existiert nicht.").arg(QString::fromStdString(folder.string())) + create;
  for (const auto& file : fd::store::databaseFiles())
    if (!std::filesystem::exists(folder / file, ec))
      return QString("Im Datenordner %1 fehlt die Datenbank \"%2\".")
                 .arg(QString::fromStdString(folder.string()), QString::fromStdString(file)) +
             create;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  installGermanTranslation(app);
  const Arguments args = readArguments(app.arguments());

  auto command = fd::parseStartCommand(args.startCommand);
  if (!command) {
    QMessageBox::critical(nullptr, "Fremddatei senden...", QString::fromUtf8(fd::kStartRefusal));
    return 1;
  }

  std::filesystem::path dataFolder;
  try {
    dataFolder = fd::dataFolder(args.dataFolder);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Fremddatei senden...", QString::fromUtf8(e.what()));
    return 1;
  }
  if (auto problem = missingData(dataFolder)) {
    QMessageBox::critical(nullptr, "Fremddatei senden...", *problem);
    return 1;
  }

  fd::RunState state;
  try {
    state = fd::startSession(*command, dataFolder, fd::settingsFolder());
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Fremddatei senden...", QString::fromUtf8(e.what()));
    return 1;
  }

  fd::QtUiPort ui(nullptr);
  ProgramWindows windows;
  std::unique_ptr<fd::f_Fremd> window;
  try {
    window = std::make_unique<fd::f_Fremd>(state, windows, ui);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Fremddatei senden...", QString::fromUtf8(e.what()));
    return 1;
  }
  // The main window may close while hidden (a child window ended the module), which Qt does
  // not count as the last window closing.
  QObject::connect(window.get(), &fd::f_Fremd::moduleEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  window->show();
  return app.exec();
}
