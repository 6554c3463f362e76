/*
 * Keeps a process-wide map from numbers to live objects, under one mutex shared by numbering,
 * lookup and destruction.
 */
#include "html/ObjetsNoeudsHtml.h"
#include "platform/base/AnalyseThreads.h"

#include <unordered_map>

namespace {
struct TTableObjets {
  TMutex verrou;
  std::unordered_map<uint64_t, TObjetNoeudHtml *> objets VELMO_GUARDED_BY(verrou);
  uint64_t dernier VELMO_GUARDED_BY(verrou) = 0;
};
TTableObjets &Table() {
  static TTableObjets *table = new TTableObjets;  // outlives every object destroyed at exit
  return *table;
}
}  // namespace

TObjetNoeudHtml::~TObjetNoeudHtml() {
  // An object that was never numbered is not in the map and needs no lock.
  if (numero_ == 0) return;
  TTableObjets &t = Table();
  TVerrou verrou(t.verrou);
  t.objets.erase(numero_);
}

uint64_t TObjetNoeudHtml::NumeroNoeudHtml() {
  TTableObjets &t = Table();
  TVerrou verrou(t.verrou);
  if (numero_ == 0) {
    // Counting up before use keeps 0 free to mean "not numbered".
    numero_ = ++t.dernier;
    t.objets.emplace(numero_, this);
  }
  return numero_;
}

TObjetNoeudHtml *ObjetNoeudHtml(uint64_t ANumero) {
  if (ANumero == 0) return nullptr;
  TTableObjets &t = Table();
  TVerrou verrou(t.verrou);
  const auto it = t.objets.find(ANumero);
  return it == t.objets.end() ? nullptr : it->second;
}
