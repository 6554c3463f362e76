#include "platform/systeme/ModulesCode.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <QFile>

namespace {
// The program's load address: the module holding its program headers.
const void *BaseProgramme() {
  Dl_info info{};
  const auto entetes = reinterpret_cast<const void *>(getauxval(AT_PHDR));
  return entetes && dladdr(entetes, &info) != 0 ? info.dli_fbase : nullptr;
}
}  // namespace

bool ModuleDeAdresse(const void *AAdresse, TModuleCode &AModule) {
  Dl_info info{};
  if (!AAdresse || dladdr(AAdresse, &info) == 0 || !info.dli_fbase) return false;
  QString fichier = info.dli_fname ? QFile::decodeName(info.dli_fname) : QString();
  // The loader names the program by the text it was started with (relative, or empty); the
  // kernel knows its real file.
  if (info.dli_fbase == BaseProgramme()) {
    const QString programme = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!programme.isEmpty()) fichier = programme;
  }
  if (fichier.isEmpty()) return false;
  AModule.Fichier = fichier;
  AModule.Base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  return true;
}
