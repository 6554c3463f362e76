/*
 * Neutral defaults for a hook: they accept each change and ignore each notification, so a derived
 * hook must supply just the three transaction methods.
 */
#include "listgrid/xi/table/HookXi.h"

bool THookXi::AccepterAjout(int32_t, const void *) {
  return true;
}
void THookXi::ApresAjout(int32_t) {}
bool THookXi::AccepterModification(int32_t, const void *, const void *) {
  return true;
}
void THookXi::ApresModification(int32_t) {}
bool THookXi::AccepterSuppression(const std::vector<int32_t> &) {
  return true;
}
void THookXi::AvantSuppression(const std::vector<int32_t> &) {}
void THookXi::ApresSuppression(const std::vector<int32_t> &) {}
void THookXi::AvantVider() {}
// Answers False with AContenu left untouched.
bool THookXi::RendreCleUnique(void *) {
  return false;
}
bool THookXi::ModificationIndivisible() const {
  return false;
}
