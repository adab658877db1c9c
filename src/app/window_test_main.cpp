// The entry point of the window tests: GoogleTest inside a QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

int main(int argc, char** argv) {
  // Each line as it is written: a test that hangs and is killed still
  // shows how far it came, also where the output is a pipe or a file.
  setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  // Headless unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // MIRONEA_TEST_SCREEN=1366x768 gives the headless platform a screen of
  // that size in place of its 800 x 600, through a configuration file.
  QString config;
  const QString screen = qEnvironmentVariable("MIRONEA_TEST_SCREEN");
  if (!screen.isEmpty()) {
    const auto size =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(screen);
    if (!size.hasMatch()) {
      fprintf(stderr, "MIRONEA_TEST_SCREEN=%s is not WIDTHxHEIGHT\n",
              qPrintable(screen));
      return 2;
    }
    // The platform's arguments are split at colons: on Windows, where a
    // whole path starts with a drive's, the file lies in the folder the
    // test starts in and is named without one.
    const QString name = QStringLiteral("mironea-screen-%1.json")
                             .arg(QCoreApplication::applicationPid());
#ifdef _WIN32
    config = name;
#else
    config = QDir::temp().filePath(name);
#endif
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    file.write(QStringLiteral(
                   "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0,"
                   " \"width\": %1, \"height\": %2, \"logicalDpi\": 96,"
                   " \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                   .arg(size.captured(1), size.captured(2))
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" +
                                   QDir::toNativeSeparators(config).toUtf8());
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (!config.isEmpty()) QFile::remove(config);
  return result;
}
