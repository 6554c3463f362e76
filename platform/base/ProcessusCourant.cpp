#include "platform/base/ProcessusCourant.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QThread>

namespace {
// The program's file as the kernel holds it. readlink does not say whether it cut the path, so
// the buffer grows until the answer leaves room.
QString CheminProgramme() {
  QByteArray tampon(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t n =
        ::readlink("/proc/self/exe", tampon.data(), static_cast<size_t>(tampon.size()));
    if (n <= 0) return {};
    if (n < tampon.size()) return QFile::decodeName(tampon.left(n));
    if (tampon.size() >= 1 << 20) return {};
    tampon.resize(tampon.size() * 2);
  }
}
}  // namespace

DWORD IdThreadCourant() {
  return static_cast<DWORD>(::syscall(SYS_gettid));
}

DWORD IdThreadPrincipal() {
  return static_cast<DWORD>(::getpid());
}

bool EstThreadPrincipal() {
  return IdThreadCourant() == IdThreadPrincipal();
}

bool NommerThreadCourant(const QString &ANom) {
  if (QThread *t = QThread::currentThread()) t->setObjectName(ANom);
  // The kernel's name of the process's first thread is the process's own, the one ps and top
  // show: it keeps the program's name.
  if (EstThreadPrincipal()) return true;
  // The kernel's limit is 16 bytes with the terminating zero.
  constexpr qsizetype MaxOctets = 15;
  QByteArray octets;
  for (qsizetype i = 0; i < ANom.size();) {
    const qsizetype n = ANom.at(i).isHighSurrogate() && i + 1 < ANom.size() ? 2 : 1;
    const QByteArray caractere = ANom.mid(i, n).toUtf8();
    if (octets.size() + caractere.size() > MaxOctets) break;
    octets += caractere;
    i += n;
  }
  return ::pthread_setname_np(::pthread_self(), octets.constData()) == 0;
}

QString NomThreadCourantSysteme() {
  char nom[16] = {};
  if (::pthread_getname_np(::pthread_self(), nom, sizeof nom) != 0) return {};
  return QString::fromUtf8(nom);
}

QString CheminModule(void *module) {
  if (module) {
    struct link_map *lm = nullptr;
    // The program itself (dlopen of no name) has an empty name in the link map.
    if (dlinfo(module, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name && lm->l_name[0])
      return QFile::decodeName(lm->l_name);
  }
  return CheminProgramme();
}

QStringList ArgumentsProcessus() {
  QFile f(QStringLiteral("/proc/self/cmdline"));
  QStringList r;
  if (!f.open(QIODevice::ReadOnly)) return r;
  const QByteArray tout = f.readAll();
  for (const QByteArray &a : tout.split('\0')) r.append(QString::fromLocal8Bit(a));
  if (!r.isEmpty() && r.last().isEmpty() && tout.endsWith('\0')) r.removeLast();
  return r;
}
