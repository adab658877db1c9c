/* Installs a printer in the Wine prefix of the end-to-end run, so that
 * printing shows the system's print dialog as on a Windows machine with a
 * printer, rather than Qt's dialog for printing to a PDF file. The printer
 * uses Wine's PostScript driver with the given PPD file and prints to the
 * FILE: port, which asks for a file name, so nothing leaves the machine.
 *   usage: add_printer NAME PPD_FILE
 * The printer becomes the default one. */
#include <windows.h>
#include <winspool.h>
#include <stdio.h>

static int Fail(const char *what) {
  fprintf(stderr, "add_printer: %s failed (error %lu)\n", what, GetLastError());
  return 1;
}

int wmain(int argc, wchar_t **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: add_printer NAME PPD_FILE\n");
    return 2;
  }
  DRIVER_INFO_3W driver = {0};
  driver.cVersion = 3;
  driver.pName = argv[1];
  driver.pDriverPath = L"wineps.drv";
  driver.pDataFile = argv[2];
  driver.pConfigFile = L"wineps.drv";
  driver.pDefaultDataType = L"RAW";
  if (!AddPrinterDriverExW(NULL, 3, (BYTE *)&driver,
                           APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
    return Fail("AddPrinterDriverEx");
  }
  PRINTER_INFO_2W printer = {0};
  printer.pPrinterName = argv[1];
  printer.pPortName = L"FILE:";
  printer.pDriverName = argv[1];
  printer.pPrintProcessor = L"WinPrint";
  printer.pDatatype = L"RAW";
  printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE added = AddPrinterW(NULL, 2, (BYTE *)&printer);
  if (!added) return Fail("AddPrinter");
  ClosePrinter(added);
  if (!SetDefaultPrinterW(argv[1])) return Fail("SetDefaultPrinter");
  return 0;
}
