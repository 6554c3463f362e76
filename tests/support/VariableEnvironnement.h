// The one way a test changes an environment variable: set or removed for the life of an object,
// then put back as it was, whatever way the test ends. Header only: the test programs, the
// benchmarks and the fuzzers that use it link nothing more.
#pragma once
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QString>

namespace testenv {

// An environment variable set, or removed (std::nullopt), for the life of the object, then put
// back as it was: set to its former value, or removed when it had none. A text value goes in the
// local 8-bit encoding, as a file name does.
class TVariableEnvironnement {
 public:
  TVariableEnvironnement(const char *ANom, std::optional<QByteArray> AValeur) : nom_(ANom) {
    if (const char *v = std::getenv(ANom)) avant_ = QByteArray(v);
    Changer(std::move(AValeur));
  }
  TVariableEnvironnement(const char *ANom, const QByteArray &AValeur)
      : TVariableEnvironnement(ANom, std::optional<QByteArray>(AValeur)) {}
  TVariableEnvironnement(const char *ANom, const char *AValeur)
      : TVariableEnvironnement(ANom, std::optional<QByteArray>(AValeur)) {}
  TVariableEnvironnement(const char *ANom, const QString &AValeur)
      : TVariableEnvironnement(ANom, std::optional<QByteArray>(AValeur.toLocal8Bit())) {}
  ~TVariableEnvironnement() { Changer(avant_); }
  TVariableEnvironnement(const TVariableEnvironnement &) = delete;
  TVariableEnvironnement &operator=(const TVariableEnvironnement &) = delete;
  // Another value (or none) for the rest of the object's life; the former one still comes back.
  void Changer(std::optional<QByteArray> AValeur) {
    if (AValeur)
      ::setenv(nom_.constData(), AValeur->constData(), 1);
    else
      ::unsetenv(nom_.constData());
  }

 private:
  QByteArray nom_;
  std::optional<QByteArray> avant_;
};

// Several variables set or removed for the life of the object, put back in the reverse order
// they were given in, so that a variable given twice gets its first former value back.
class TEnvironnement {
 public:
  TEnvironnement() = default;
  ~TEnvironnement() {
    while (!variables_.empty()) variables_.pop_back();
  }
  TEnvironnement(const TEnvironnement &) = delete;
  TEnvironnement &operator=(const TEnvironnement &) = delete;
  void Definir(const char *ANom, std::optional<QByteArray> AValeur) {
    variables_.emplace_back(ANom, std::move(AValeur));
  }

 private:
  std::deque<TVariableEnvironnement> variables_;
};

}  // namespace testenv
