/*
 * Packs and unpacks payloads made of a fixed head followed by raw bytes. Each writer has a reader
 * that mirrors its offsets, so a change of layout must be made in both. Readers check the frame's
 * exact size, announced lengths included, before cutting anything out, and raise on a mismatch.
 * The whole-frame writers of requests and answers use the same head builders as the sending in
 * pieces, so both routes give the same bytes.
 */
#include "serialisation/interlocuteur/TramesInterlocuteur.h"

#include <algorithm>

#include "platform/base/ResourceString.h"
#include "serialisation/formateurs/PartageOctets.h"

RESOURCESTRING(Interlocuteur_RS_RequeteFormatIncorrect, u"La requête a un format incorrect.");
RESOURCESTRING(Interlocuteur_RS_ReponseFormatIncorrect, u"La réponse a un format incorrect.");

// Works on the unsigned value, so negative numbers shift as plain bits: 258 (0x102) is appended as
// 02 01 00 00, and -1 as four FF bytes.
void AjouterEntier32(TBytes &AOctets, int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  for (int i = 0; i < 4; ++i) AOctets.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Makes no bounds check of its own: the caller must already know that four bytes lie at APosition.
int32_t LireEntier32(const TBytes &AOctets, qsizetype APosition) {
  uint32_t v = 0;
  // The cast to uint8_t comes first because char may be signed: a byte FF would otherwise widen to
  // FFFFFFFF and overwrite the higher bits.
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(AOctets[APosition + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

namespace {
[[noreturn]] void RequeteIncorrecte() {
  throw EExceptionSerialisable(LoadResString(Interlocuteur_RS_RequeteFormatIncorrect));
}
[[noreturn]] void ReponseIncorrecte() {
  throw EExceptionSerialisable(LoadResString(Interlocuteur_RS_ReponseFormatIncorrect));
}
TGUID GuidA(const TBytes &AOctets, qsizetype APosition) {
  return TGUID::FromBytes(AOctets.mid(APosition, 16));
}
}  // namespace

namespace {
void PlacerEntier32(char *ADestination, int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  for (int i = 0; i < 4; ++i) ADestination[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

// The GUID lies at 0, the method index at 16, the parameter length at 20 and the annexed length at
// 24. Each length must be at most 2147483647 to survive the narrowing to 32 bits.
std::array<char, 28> EnteteRequeteTrame(const TGUID &AGuidService, int32_t AIndiceMethode,
                                        qsizetype AParametres, qsizetype ADonneesAnnexes) {
  std::array<char, 28> e{};
  const TBytes guid = AGuidService.ToBytes();
  std::copy_n(guid.constData(), 16, e.data());
  PlacerEntier32(e.data() + 16, AIndiceMethode);
  PlacerEntier32(e.data() + 20, static_cast<int32_t>(AParametres));
  PlacerEntier32(e.data() + 24, static_cast<int32_t>(ADonneesAnnexes));
  return e;
}

std::array<char, 5> EnteteReponseTrame(uint8_t AStatut, qsizetype ADonnees) {
  std::array<char, 5> e{};
  e[0] = static_cast<char>(AStatut);
  PlacerEntier32(e.data() + 1, static_cast<int32_t>(ADonnees));
  return e;
}

TBytes EcrireRequeteTrame(const TGUID &AGuidService, int32_t AIndiceMethode,
                          const TBytes &AParametres, const TBytes &ADonneesAnnexes) {
  const auto entete =
      EnteteRequeteTrame(AGuidService, AIndiceMethode, AParametres.size(), ADonneesAnnexes.size());
  TBytes r;
  r.reserve(28 + AParametres.size() + ADonneesAnnexes.size());
  r.append(entete.data(), 28);
  r.append(AParametres);
  r.append(ADonneesAnnexes);
  return r;
}

TRequeteTrame LireRequeteTrame(const TBytes &ADonnees) {
  if (ADonnees.size() < 28) RequeteIncorrecte();
  // With 10 parameter bytes and 4 annexed ones the frame must hold exactly 42. Two lengths of
  // 2147483647 add up to 4294967322 here, where 32 bits would wrap to 26.
  const int64_t p = LireEntier32(ADonnees, 20);
  const int64_t a = LireEntier32(ADonnees, 24);
  // Two negative lengths may cancel out in a sum of 32 bits: each is checked on its own.
  if (p < 0 || a < 0 || 28 + p + a != static_cast<int64_t>(ADonnees.size())) RequeteIncorrecte();
  TRequeteTrame r;
  r.GuidService = GuidA(ADonnees, 0);
  r.IndiceMethode = LireEntier32(ADonnees, 16);
  // Parameters that end the frame (no annexed data, the usual case) share its bytes.
  r.Parametres = a == 0 ? FinPartagee(ADonnees, 28) : ADonnees.mid(28, p);
  // The size check guarantees that the annexed data stop where the frame does, so their start is
  // enough.
  r.DonneesAnnexes = FinPartagee(ADonnees, 28 + p);
  return r;
}

TBytes EcrireReponseTrame(uint8_t AStatut, const TBytes &ADonnees) {
  TBytes r;
  r.reserve(5 + ADonnees.size());
  r.append(EnteteReponseTrame(AStatut, ADonnees.size()).data(), 5);
  r.append(ADonnees);
  return r;
}

// Byte 0 is the status and bytes 1 to 4 the length: 12 bytes of data make a frame of 17. The
// status is handed on as read, its meaning left to the caller.
TReponseTrame LireReponseTrame(const TBytes &ADonnees) {
  if (ADonnees.size() < 5) ReponseIncorrecte();
  const int64_t l = LireEntier32(ADonnees, 1);
  if (l < 0 || 5 + l != static_cast<int64_t>(ADonnees.size())) ReponseIncorrecte();
  return {static_cast<uint8_t>(ADonnees[0]), FinPartagee(ADonnees, 5)};
}

// The length stands at 16 and the key starts at 20, so a key of 32 bytes gives 52.
TBytes EcrireCleSessionTrame(const TGUID &AIdDestinataire, const TBytes &ACle) {
  TBytes r = AIdDestinataire.ToBytes();
  AjouterEntier32(r, static_cast<int32_t>(ACle.size()));
  r.append(ACle);
  return r;
}

TCleSessionTrame LireCleSessionTrame(const TBytes &ADonnees) {
  if (ADonnees.size() < 20) ReponseIncorrecte();
  const int64_t k = LireEntier32(ADonnees, 16);
  if (k < 0 || 20 + k != static_cast<int64_t>(ADonnees.size())) ReponseIncorrecte();
  return {GuidA(ADonnees, 0), ADonnees.mid(20)};
}

TBytes EcrireFermetureTrame(const TGUID &AIdDestinataire) {
  return AIdDestinataire.ToBytes();
}

// There is no length field, so the size itself is the check.
TGUID LireFermetureTrame(const TBytes &ADonnees) {
  if (ADonnees.size() != 16) ReponseIncorrecte();
  return GuidA(ADonnees, 0);
}

void EnregistrerExceptionsInterlocuteur() {
  // The initialiser of the static runs once, even when several threads call; later calls do
  // nothing.
  static const bool fait = [] {
    // Braces are evaluated left to right, so ERoutageImpossible is registered before
    // ERoutageImpossibleSilencieux, which names it as its parent.
    const TClass classes[] = {
        EnregistrerExceptionSerialisable<ERoutageImpossible, EExceptionSerialisable>(
            "ERoutageImpossible"),
        EnregistrerExceptionSerialisable<ERoutageImpossibleSilencieux, ERoutageImpossible>(
            "ERoutageImpossibleSilencieux"),
        EnregistrerExceptionSerialisable<EInterruptionAttenteReponse, EExceptionSerialisable>(
            "EInterruptionAttenteReponse"),
        EnregistrerExceptionSerialisable<EExceptionMauvaisFormatInfoRoutage,
                                         EExceptionSerialisable>(
            "EExceptionMauvaisFormatInfoRoutage"),
    };
    ComPtr<IMetaInfoClasse> meta;
    for (const TClass &classe : classes)
      EExceptionSerialisable::DeclarerMetaInfoClasse(classe, meta);
    return true;
  }();
  (void)fait;
}
