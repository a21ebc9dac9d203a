#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

/// The item photo (EstPro.ImgPro, a JPEG) and the manufacturer's web address of the stock
/// inquiry, apart from the widgets.
namespace FotoItem {

/// The picture of a JPEG decoded by libjpeg-turbo. A null image and a message in `erro` when
/// the data is not a readable JPEG; an empty input gives a null image without error.
struct Decodificada
{
    QImage imagem;
    QString erro;
};
Decodificada DecodificaJpeg(const QByteArray &jpeg);

/// Writes the photo as "imgpro.jpg" into a new folder of its own in this run's folder of mail
/// attachments (readable by the user only), where it stays for the mail program until the
/// program ends. The path, or empty when it could not be written. RemoveFotoTemporaria removes
/// one that was never handed over.
QString GravaFotoTemporaria(const QByteArray &jpeg);
void RemoveFotoTemporaria(const QString &caminho);

/// The web address of the web label: the text as it stands when it names http:// or https://,
/// else "http://" + text. Invalid (empty URL) unless it is a well-formed http or https address
/// with a host of letters, digits, dots and hyphens and no user or password part.
QUrl EnderecoWeb(const QString &texto);

} // namespace FotoItem
