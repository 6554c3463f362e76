#include "platform/crypto/GroupesProcessus.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

namespace {

// The name of one group, or an empty array when the database has none (or cannot be read).
QByteArray NomGroupe(gid_t gid) {
  const long suggere = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> tampon(suggere > 0 ? static_cast<size_t>(suggere) : 1024);
  for (;;) {
    group g{};
    group *trouve = nullptr;
    const int err = ::getgrgid_r(gid, &g, tampon.data(), tampon.size(), &trouve);
    if (err == 0) return trouve && trouve->gr_name ? QByteArray(trouve->gr_name) : QByteArray();
    if (err == EINTR) continue;
    // A group with many members does not fit the suggested size; the database answers ERANGE
    // until the buffer is large enough. A bound keeps a broken database from taking all memory.
    if (err != ERANGE || tampon.size() >= (1u << 24)) return {};
    tampon.resize(tampon.size() * 2);
  }
}

std::vector<gid_t> GroupesProcessus() {
  std::vector<gid_t> r{::getegid()};
  for (;;) {
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return r;
    std::vector<gid_t> supplementaires(static_cast<size_t>(n));
    const int lus = ::getgroups(n, supplementaires.data());
    if (lus < 0) {
      if (errno == EINVAL) continue;  // the list grew between the two calls
      return r;
    }
    for (int i = 0; i < lus; ++i) {
      const gid_t g = supplementaires[static_cast<size_t>(i)];
      if (std::find(r.begin(), r.end(), g) == r.end()) r.push_back(g);
    }
    return r;
  }
}

}  // namespace

QByteArrayList NomsGroupesProcessus() {
  QByteArrayList r;
  for (const gid_t g : GroupesProcessus())
    if (QByteArray nom = NomGroupe(g); !nom.isEmpty()) r << nom;
  return r;
}

bool ProcessusAdministrateur() {
  if (::geteuid() == 0) return true;
  for (const QByteArray &nom : NomsGroupesProcessus())
    if (nom == "sudo" || nom == "wheel" || nom == "admin") return true;
  return false;
}

namespace {
// -1: no replacement; otherwise the answer it gives.
std::atomic<int> GProcessusEleveRemplace{-1};
}  // namespace

bool ProcessusEleve() {
  const int remplace = GProcessusEleveRemplace.load();
  if (remplace >= 0) return remplace != 0;
  return ::geteuid() == 0;
}

TRemplacementProcessusEleve::TRemplacementProcessusEleve(bool AEleve)
    : FPrecedent(GProcessusEleveRemplace.exchange(AEleve ? 1 : 0)) {}

TRemplacementProcessusEleve::~TRemplacementProcessusEleve() {
  GProcessusEleveRemplace.store(FPrecedent);
}
