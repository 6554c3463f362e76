// Small routines on text fragments: escaping and unescaping the SGML special characters,
// decoding entity references, replacing what an encoding cannot carry by entities, line breaks
// and word wrap.
#pragma once
#include <QString>

class TEncoding;
class TEntitesSgml;

enum class TTextLineBreakStyle { tlbsLF, tlbsCRLF };
// The platform's style: line feed alone on Linux.
constexpr TTextLineBreakStyle DefaultTextLineBreakStyle = TTextLineBreakStyle::tlbsLF;
QString TexteFinDeLigne(TTextLineBreakStyle style);

// "&" first, then "<", ">" and, when asked, the double quotation mark.
QString EchapperSgml(const QString &texte, bool avecGuillemets);
// The reverse: "&quot;" (when asked), "&gt;", "&lt;", and "&amp;" last.
QString DesechapperSgml(const QString &texte, bool avecGuillemets);
// Decodes every entity reference; the ampersand last, so it never forms a new reference. With
// seulementAuDela127, references to characters below 128 stay as they are. An unterminated
// reference raises "Une entité n'est pas terminée dans la chaîne "%0:s".", an unknown name
// "L'entité '%s' est inconnue".
QString DecoderEntitesSgml(const QString &texte, const TEntitesSgml &entites,
                           bool seulementAuDela127);
// Replaces every character the encoding cannot carry by its entity (named when the table knows
// it, numeric otherwise).
QString EncoderCaracteresHorsEncodage(const QString &texte, const TEncoding *encodage,
                                      const TEntitesSgml &entites);
// Every line break (CR, LF or CR LF) becomes the style's.
QString NormaliserFinsDeLigne(const QString &texte, TTextLineBreakStyle style);
QString NormaliserFinsDeLigne(const QString &texte);
// Word wrap at a width: a line ends after the last blank at or before the width (a hard cut when
// there is none); existing line breaks are kept.
QString CouperLignes(const QString &texte, const QString &finDeLigne, int largeur);
QString CouperLignes(const QString &texte, int largeur);
