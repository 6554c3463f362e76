// IBinaryFormatter: what the binary formatter adds to IFormatter. Whole streams are copied in and
// out as a 4-byte size and their bytes; the LireXxxSiEgal operations test what comes next and
// leave the stream where it was when it does not match, so that a reader can choose between
// forms by their first bytes. Its object also answers IFormatter (Supports).
#pragma once
#include "serialisation/objets/Serialisation.h"

struct IBinaryFormatter : IInterface {
  DECLARE_IID(IInterface, "{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}");
  virtual void EcrireFlux(QIODevice *AFlux) = 0;
  virtual void LireFlux(QIODevice *AFlux) = 0;
  virtual bool LireOctetsSiEgaux(const TBytes &AOctets) = 0;
  virtual bool LireChaineSiEgale(const QString &AChaine) = 0;
  virtual bool LireEntierSiEgal(int32_t AValeur) = 0;
};
