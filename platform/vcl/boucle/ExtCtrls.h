// The class library's timer: runs OnTimer every Interval ms on the thread that created it, while
// enabled, with a non-zero interval and a handler.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/vcl/boucle/Messages.h"

class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer &) = delete;
  TTimer &operator=(const TTimer &) = delete;

  uint32_t GetInterval() const { return FInterval; }
  void SetInterval(uint32_t AValeur);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValeur);
  const std::function<void()> &GetOnTimer() const { return FOnTimer; }
  void SetOnTimer(std::function<void()> AGestionnaire);

  // Whether the underlying window timer runs now.
  bool EstArme() const { return FArme; }

 private:
  void MettreAJour();
  void TraiterMessage(TMessage &AMessage);

  uint32_t FInterval = 1000;
  bool FEnabled = true;
  bool FArme = false;
  std::function<void()> FOnTimer;
  HWND FFenetre = nullptr;
};
