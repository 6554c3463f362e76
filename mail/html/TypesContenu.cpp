/*
 * Finds the content type of an attachment from its file name. ExtraireExtension cuts the extension
 * out, and TypeContenuExtension looks it up in a fixed table. Neither changes the letter case, so
 * "pdf" is found and "PDF" gets the general binary type.
 */
#include <QHash>

#include "mail/html/CourrierHtml.h"

QString TCourrierHtml::ExtraireExtension(const QString &ANomCompletFichier) {
  // The first dot decides: "rapport.pdf" gives "pdf", while "notes.v2.pdf" gives "v2.pdf", which
  // the table does not hold. A name whose only dot is its last character gives an empty text.
  const qsizetype point = ANomCompletFichier.indexOf(u'.');
  return point < 0 ? QString() : ANomCompletFichier.mid(point + 1);
}

QString TCourrierHtml::TypeContenuExtension(const QString &AExtension) {
  // Built on the first call and constant afterwards; C++ runs this initialization once even when
  // several threads arrive together.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> t;
    const auto ajouter = [&t](std::initializer_list<const char *> AExtensions, const char *AType) {
      // Inserting a key already present replaces its value, so an extension listed twice would
      // keep the later type.
      for (const char *e : AExtensions)
        t.insert(QString::fromLatin1(e), QString::fromLatin1(AType));
    };
    ajouter({"txt"}, "text/plain");
    ajouter({"htm", "html"}, "text/html");
    ajouter({"css"}, "text/css");
    ajouter({"png"}, "image/png");
    ajouter({"gif"}, "image/gif");
    ajouter({"jpg", "jpeg"}, "image/jpeg");
    ajouter({"bmp"}, "image/bmp");
    ajouter({"tif"}, "image/tiff");
    ajouter({"bz2"}, "application/x-bzip");
    ajouter({"gz"}, "application/x-gzip");
    ajouter({"tar"}, "application/x-tar");
    ajouter({"zip"}, "application/zip");
    ajouter({"aif", "aiff"}, "audio/aiff");
    ajouter({"mid", "midi"}, "audio/mid");
    ajouter({"mp3"}, "audio/mpeg");
    ajouter({"ogg"}, "audio/ogg");
    ajouter({"wav"}, "audio/wav");
    ajouter({"wma"}, "audio/x-ms-wma");
    ajouter({"asf", "asx"}, "video/x-ms-asf");
    ajouter({"avi"}, "video/avi");
    ajouter({"mpg", "mpeg"}, "video/mpeg");
    ajouter({"wmv"}, "video/x-ms-wmv");
    ajouter({"wmx"}, "video/x-ms-wmx");
    ajouter({"xml"}, "application/xml");
    ajouter({"xsl"}, "application/xslt+xml");
    ajouter({"doc", "rtf"}, "application/msword");
    ajouter({"xls"}, "application/excel");
    ajouter({"pps", "ppt"}, "application/vnd.ms-powerpoint");
    ajouter({"pdf"}, "application/pdf");
    ajouter({"ai", "eps"}, "application/postscript");
    ajouter({"psd"}, "image/psd");
    ajouter({"swf"}, "application/x-shockwave-flash");
    ajouter({"ra"}, "audio/vnd.rn-realaudio");
    ajouter({"ram"}, "audio/x-pn-realaudio");
    ajouter({"rm"}, "application/vnd.rn-realmedia");
    ajouter({"rv"}, "video/vnd.rn-realvideo");
    ajouter({"exe"}, "application/x-msdownload");
    return t;
  }();
  // The default also answers for the empty extension of a name without a dot.
  return table.value(AExtension, QStringLiteral("application/octet-stream"));
}
