// How the program keeps a phone number and shows it. Only digits are stored: the country code
// apart, the number with at most its last 12 digits, whatever blanks, dashes, dots, parentheses or
// plus signs the user typed or pasted. One display mask serves every country (six groups of two
// digits); no per-country rule checks or reshapes a number, so what the hosting services receive
// is exactly the digits the user gave.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Set.h"

enum TypeGenreTelephone : uint8_t { TGTFixe, TGTMobile, TGTBureau, TGTFax };
DECLARER_BORNES_ENUM(TypeGenreTelephone, TGTFixe, TGTFax);
using TypeGenresTelephones = TSet<TypeGenreTelephone>;

// The display mask of numbers: six groups of two digits separated by blanks, literals not kept,
// the en dash as the blank.
inline constexpr char16_t MasqueTelephone[] = u"!99 99 99 99 99 99;0;\u2013";
// The display mask of country codes: a plus sign and a blank, then three digits.
inline constexpr char16_t MasqueIndicatifTelephone[] = u"!\\+\\ 999;0; ";
// The same mask with room for AChiffres digits, never fewer than three: a code kept with more
// digits than the usual mask holds is shown whole, never cut to its first three.
QString MasqueIndicatif(qsizetype AChiffres);
// The most digits a number keeps.
inline constexpr int NombreMaxChiffresTelephone = 12;

// The digits 0-9 of a text, in order.
QString ExtraireChiffres(const QString &ATexte);

// ATexte laid out by an edit mask as the masked edit would show it once given that text, but
// with blanks as spaces; with '!' the text fills the last positions (the first ones stay blank).
QString FormaterSelonMasque(const QString &AMasque, const QString &ATexte);

struct TypeTelephone {
  QString FIndicatif;
  QString FNumero;

  // Keeps the digits of ATexte; beyond 12, only the last 12.
  void SetNumero(const QString &ATexte);
  const QString &GetNumero() const { return FNumero; }
  // Keeps the digits of ATexte, however many.
  void SetIndicatif(const QString &ATexte);
  const QString &GetIndicatif() const { return FIndicatif; }
  // The number through the display mask, trimmed ("" for no number).
  QString NumeroFormate() const;
  // The country code through its mask (widened to every digit kept), in parentheses.
  QString IndicatifFormate() const;

  bool operator==(const TypeTelephone &) const = default;
};

struct TypeInfoTelephone {
  QString Numero;
  QString Indicatif;
  TypeGenreTelephone Genre = TGTFixe;
};
