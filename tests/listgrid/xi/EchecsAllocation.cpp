// The global operator new and delete of the test program, through malloc and free, with a
// countdown that makes one chosen request fail. Only the thread that armed it is affected.
#include "tests/listgrid/xi/EchecsAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tComptage = false;
thread_local int64_t tCompte = 0;
thread_local int64_t tEchecAuRang = 0;  // 0: no failure armed
thread_local bool tEchoue = false;

void *Obtenir(std::size_t ATaille) {
  if (tComptage) {
    ++tCompte;
    if (tEchecAuRang != 0 && tCompte == tEchecAuRang) {
      tEchoue = true;
      tEchecAuRang = 0;
      throw std::bad_alloc();
    }
  }
  void *p = std::malloc(ATaille ? ATaille : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace echecs_allocation {
void Armer(int64_t ARang) {
  tCompte = 0;
  tEchecAuRang = ARang;
  tEchoue = false;
  tComptage = true;
}
bool Desarmer() {
  tComptage = false;
  tEchecAuRang = 0;
  return tEchoue;
}
int64_t Compte() {
  return tCompte;
}
void Compter() {
  Armer(0);
}
}  // namespace echecs_allocation

void *operator new(std::size_t ATaille) {
  return Obtenir(ATaille);
}
void *operator new[](std::size_t ATaille) {
  return Obtenir(ATaille);
}
void *operator new(std::size_t ATaille, const std::nothrow_t &) noexcept {
  try {
    return Obtenir(ATaille);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t ATaille, const std::nothrow_t &) noexcept {
  try {
    return Obtenir(ATaille);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
