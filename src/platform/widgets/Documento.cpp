/*
 * Opens an existing file through a replaceable function, or through the desktop's handler when
 * none is set.
 */
#include "platform/widgets/Documento.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

Documento::Abridor &abridorAtual()
{
    static Documento::Abridor a;
    return a;
}

}

bool Documento::abre(const QString &arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    if (abridorAtual())
        return abridorAtual()(arquivo);
    // A file URL has no working directory, so the path is made absolute first.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

void Documento::defineAbridor(Abridor abridor) { abridorAtual() = std::move(abridor); }
