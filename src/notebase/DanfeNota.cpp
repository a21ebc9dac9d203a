/*
 * Builds the texts shown once a note is authorised and opens its DANFE, falling back to an error
 * message that gives the file's location.
 */
#include "notebase/DanfeNota.h"

#include <QDir>

#include "controls/Mensagens.h"
#include "platform/widgets/Documento.h"

QString AvisoAutorizada(int numero, const QString &protocolo)
{
    return QStringLiteral("NF-e %1 Autorizada\nProtocolo: %2").arg(numero).arg(protocolo.trimmed());
}

QString PerguntaDanfe(const QString &aviso)
{
    const QString pergunta = QStringLiteral("Confirma impressão da DANFE ?");
    return aviso.isEmpty() ? pergunta : aviso + QStringLiteral("\n\n") + pergunta;
}

bool MostraDanfe(const QString &pdf)
{
    if (Documento::abre(pdf))
        return true;
    // The path is shown with the platform's own separators, so the clerk can use it in the file
    // manager.
    MostraMensagem(QStringLiteral("Não foi possível abrir a DANFE para impressão. O arquivo está em:\n%1")
                       .arg(QDir::toNativeSeparators(pdf)),
                   QStringLiteral("E"));
    return false;
}
