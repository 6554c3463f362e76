// The demo without a desktop: nobody can type, so the launcher runs offscreen in this process and
// the demo takes the manager's road itself (identification, invoice number asked by mail and
// read from the simulator's mailbox, certificate installed, console handed to the desktop
// opener), printing each step and each message the launcher shows.
#pragma once
#include <QString>

// AUrlControle: the simulator's control port ("http://127.0.0.1:<port>"). The Qt application
// must exist. Answers the exit code: 0 once the console's address went to the desktop opener.
// Turns the main loop.
int ParcourirDemo(const QString &AUrlControle);
