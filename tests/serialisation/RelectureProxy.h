// A proxy written in the compact peer form and read back, as a peer's proxies arrive.
#pragma once
#include <QBuffer>

#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "tests/serialisation/ErreurLevee.h"

// What reading raised ({"aucune", ""} when nothing); ALu: the proxy read, nil when refused.
inline Erreur RelireProxyCompact(const ComPtr<IProxyServiceInvocable> &AProxy,
                                 ComPtr<IInterface> &ALu) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  ComPtr<IFormatter> formateur(f);
  formateur->WriteInterface(ComPtr<IInterface>(AProxy), TFSSerialisationGeneriqueV1::Classe());
  tampon.seek(0);
  ALu = nullptr;
  const Erreur e =
      ErreurDe([&] { formateur->ReadInterface(TFSSerialisationGeneriqueV1::Classe(), ALu); });
  formateur = nullptr;
  f->Free();
  return e;
}
