// fremddatei: the windowed module, started by the host with its start command.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("Fremddatei senden");
  label.show();
  return app.exec();
}
