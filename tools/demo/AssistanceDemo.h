// The demo's support request: sent with the support-contact client to the address the maker's
// contact file gives (the maker simulator), one attachment in several chunks, then checked
// against what the simulator's control port says it assembled.
#pragma once
#include <QString>

// AUrlControle: the maker simulator's control port ("http://127.0.0.1:<port>"). Prints each step;
// answers the exit code: 0 when the request went and the simulator holds the attachment byte for
// byte. Raises Exception when the contact file names no support host. Blocks the calling thread.
int EnvoyerAssistanceDemo(const QString &AUrlControle);
