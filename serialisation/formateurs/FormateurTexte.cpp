/*
 * Prefixes each line with the current indentation, which grows by one unit when an element opens
 * and shrinks by one when it closes.
 */
#include "serialisation/formateurs/FormateurTexte.h"

#include "core/texte/Encodage.h"

TFormateurTexte::TFormateurTexte()
    : TFormateurTexte(TEncoding::UTF8(), QStringLiteral("  "), QString(), true, nullptr) {}

TFormateurTexte::TFormateurTexte(TEncoding *AEncodage, const QString &AUniteIndentation,
                                 const QString &AEntete, bool ALibererFlux, QIODevice *AFlux)
    : TCustomFormateurTexte(AEncodage, AEntete, ALibererFlux, AFlux),
      FUniteIndentation(AUniteIndentation) {}

void TFormateurTexte::EcrireJeton(const QString &ATexte) {
  TCustomFormateurTexte::EcrireJeton(FIndentation + ATexte + QStringLiteral("\r\n"));
}

void TFormateurTexte::BeginWriteElement(const QString &ANom) {
  // Written before the indentation grows, so the name lines up with its siblings and only its
  // content moves in.
  EcrireJeton(ANom);
  FIndentation += FUniteIndentation;
}
