// The maker's own mail domains: a recipient there is inside the company and passes the send
// protection without a question; a sender account there makes the protection apply at all. The
// names live under the reserved ".test" domain, which no real mailbox can have.
#pragma once
#include <QString>
#include <QStringList>

// The four domain names, without their leading "@".
const QStringList &DomainesEMailVelmo();

// Whether the address ends with "@" and one of the maker's domains (case-sensitive). Only the
// address counts: a display name that merely mentions a domain of the maker stays outside.
bool EstAdresseDomainesVelmo(const QString &AAdresse);
