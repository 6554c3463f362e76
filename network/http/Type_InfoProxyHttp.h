// The proxy set-up in the shape WinHTTP takes and gives it, and the proxy credentials that
// travel between the HTTP classes.
#pragma once
#include <string>
#include <vector>

#include <QString>

#include "platform/base/Types.h"
#include "platform/winhttp/WinHttp.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

// The texts of a WINHTTP_PROXY_INFO with their storage; Info() points into it (null for an
// empty text), so it is valid as long as this object is neither changed nor moved.
struct TypeProxyInfoWinHttp {
  DWORD Genre = 0;
  std::u16string Proxy, Contournement;
  WINHTTP_PROXY_INFO Info() {
    return {Genre, Proxy.empty() ? nullptr : Proxy.data(),
            Contournement.empty() ? nullptr : Contournement.data()};
  }
};

struct TypeInfoProxyHttp {
  Cardinal GenreConfig = 0;  // 0 default, 1 none, 3 named, 4 automatic
  QString ServeurProxy;
  QString PasDeProxyPour;

  static TypeInfoProxyHttp GetConfigProxyParDefaut();
  static void SetConfigProxyParDefaut(const TypeInfoProxyHttp &AInfoProxy);

  // Texts compared exactly (case-sensitive).
  friend bool operator==(const TypeInfoProxyHttp &A, const TypeInfoProxyHttp &B) {
    return A.GenreConfig == B.GenreConfig && A.ServeurProxy == B.ServeurProxy &&
           A.PasDeProxyPour == B.PasDeProxyPour;
  }
  friend bool operator!=(const TypeInfoProxyHttp &A, const TypeInfoProxyHttp &B) {
    return !(A == B);
  }

  TypeProxyInfoWinHttp VersWinHttp() const;
  static TypeInfoProxyHttp DepuisWinHttp(const WINHTTP_PROXY_INFO &AInfo);
};

struct TypeInfoAuthHttp {
  Cardinal Schema = 0;  // one WinHTTP scheme: 1 Basic, 2 NTLM, 4 Passport, 8 Digest, 16 Negotiate
  TypeLoginChiffre Identifiant;
  TypeMotDePasseChiffre MotDePasse;

  // A deep copy, to hand over to another thread.
  TypeInfoAuthHttp Dupliquer() const {
    return TypeInfoAuthHttp{Schema, Identifiant.Dupliquer(), MotDePasse.Dupliquer()};
  }
};

using TypeTabInfoAuthHttp = std::vector<TypeInfoAuthHttp>;
