/*
 * Turns the bytes of an item photo into a QImage, puts them in a file for mailing, and checks a
 * typed web address. The functions keep no state between calls and report failure through their
 * result: a null image, an empty path or an empty URL.
 */
#include "lookup/TfmEstFoto.h"

#include <csetjmp>
#include <cstdio>

#include <QFile>
#include <QRegularExpression>

#include <jpeglib.h>

#include "services/PastaAnexos.h"

namespace {
// `padrao` must stay the first member: libjpeg only knows a pointer to it, and estFotoSai casts
// that pointer back to the whole structure.
struct EstFotoErro
{
    jpeg_error_mgr padrao;
    std::jmp_buf volta;
    char texto[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, hence the jump. The message is formatted
// first, while the decoder still exists.
void estFotoSai(j_common_ptr info)
{
    auto *erro = reinterpret_cast<EstFotoErro *>(info->err);
    (*info->err->format_message)(info, erro->texto);
    std::longjmp(erro->volta, 1);
}

// Swallows warnings and traces, so a slightly damaged JPEG that libjpeg can still decode is
// accepted.
void estFotoAviso(j_common_ptr, int) {}
} // namespace

FotoItem::Decodificada FotoItem::DecodificaJpeg(const QByteArray &jpeg)
{
    Decodificada r;
    if (jpeg.isEmpty())
        return r;
    jpeg_decompress_struct info{};
    EstFotoErro erro{};
    info.err = jpeg_std_error(&erro.padrao);
    erro.padrao.error_exit = estFotoSai;
    erro.padrao.emit_message = estFotoAviso;
    // Everything the jump skips back over lives outside this block: no C++ object is built
    // between setjmp and a possible longjmp.
    QImage *imagem = new QImage;
    // Has to be set before the first libjpeg call that can fail; the jump lands here with a
    // non-zero value.
    if (setjmp(erro.volta)) {
        jpeg_destroy_decompress(&info);
        delete imagem;
        r.erro = QStringLiteral("A imagem do item não é um JPEG válido (%1).").arg(QString::fromLocal8Bit(erro.texto));
        return r;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Grey pictures are converted too, which gives the three bytes per pixel that Format_RGB888
    // holds.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *imagem = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (imagem->isNull() || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        delete imagem;
        r.erro = QStringLiteral("A imagem do item não pôde ser lida.");
        return r;
    }
    // Each row's address is asked of QImage because rows are padded to four bytes: 226 pixels take
    // 678 bytes but occupy 680.
    while (info.output_scanline < info.output_height) {
        JSAMPROW linha = imagem->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &linha, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    r.imagem = *imagem;
    delete imagem;
    return r;
}

QString FotoItem::GravaFotoTemporaria(const QByteArray &jpeg)
{
    const QString caminho = PastaAnexos::NovoArquivo(QStringLiteral("imgpro.jpg"));
    if (caminho.isEmpty())
        return {};
    QFile f(caminho);
    // NewOnly refuses an existing file, and a short write counts as a failure. The file is closed
    // before it is discarded.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(jpeg) != jpeg.size() || !f.flush()) {
        f.close();
        PastaAnexos::Descarta(caminho);
        return {};
    }
    f.close();
    return caminho;
}

void FotoItem::RemoveFotoTemporaria(const QString &caminho) { PastaAnexos::Descarta(caminho); }

QUrl FotoItem::EnderecoWeb(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {};
    const bool comEsquema = t.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
                            || t.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    if (!comEsquema && t.contains(QStringLiteral("://")))
        return {}; // another scheme
    const QUrl url(comEsquema ? t : QStringLiteral("http://") + t, QUrl::StrictMode);
    // Each part between dots must begin and end with a letter or digit: "a-b.c" passes, "-a.c" and
    // "a..c" do not.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                                        "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        || url.host().isEmpty() || !host.match(url.host()).hasMatch() || !url.userInfo().isEmpty())
        return {};
    return url;
}
