#pragma once

// The Lazarix program: the main window and its dialogs, the tray icon, the check loop.
int LazarixMain(int argc, char **argv);
