// The demo's lines on standard output, flushed at once: demo.sh reads them through a pipe while
// the launcher runs.
#pragma once
#include <cstdio>

#include <QString>

inline void AfficherDemo(const QString &ALigne) {
  const QByteArray octets = ALigne.toUtf8() + '\n';
  std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout);
  std::fflush(stdout);
}
