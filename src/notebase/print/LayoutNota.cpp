/*
 * Finds, reads and interprets the text file that places fields on a printed form. Loading keeps
 * the raw lines; their kind and numbers are worked out on demand by static readers, which need the
 * line's index only to name it in an error.
 */
#include "notebase/print/LayoutNota.h"

#include <QFileInfo>

#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"

QString LayoutNota::arquivo(const QString &nome)
{
    const QString caminho = Paths::findNoCase(Paths::dataDir(), nome);
    // A folder of that name does not count as the layout.
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

bool LayoutNota::carrega(const QString &caminho)
{
    QString texto;
    if (!Win1252::readFile(caminho, texto))
        return false;
    m_linhas = Win1252::splitLines(texto);
    // A final line end does not make one more line.
    if (!m_linhas.isEmpty() && m_linhas.constLast().isEmpty() && (texto.endsWith('\n') || texto.endsWith('\r')))
        m_linhas.removeLast();
    return true;
}

LayoutNota::Tipo LayoutNota::tipo(const QString &linha)
{
    if (linha.trimmed().isEmpty() || !linha.contains(QLatin1String("Sim")))
        return Tipo::Ignorada;
    if (linha.contains(QLatin1String("salto")))
        return Tipo::Salto;
    if (linha.contains(QLatin1String("NotaCab")) || linha.contains(QLatin1String("NotaRod")))
        return Tipo::NumeroNota;
    if (linha.contains(QLatin1String("#00040")))
        return Tipo::BlocoItens;
    return Tipo::Campo;
}

int LayoutNota::converte(const QString &linha, qsizetype inicio, int largura, int posicao)
{
    // Blanks around the digits are accepted, while an empty piece is refused like other text that
    // is no number.
    const QString parte = linha.mid(inicio, largura);
    bool ok = false;
    const int n = parte.trimmed().toInt(&ok);
    if (!ok)
        throw ErroLayoutNota(QStringLiteral("Arquivo de configuração da nota fiscal, linha %1: '%2' não é um número válido.\n%3")
                                 .arg(posicao + 1)
                                 .arg(parte, linha));
    return n;
}

int LayoutNota::numero(const QString &linha, QChar marca, int largura, int posicao)
{
    return converte(linha, linha.indexOf(marca) + 1, largura, posicao);
}

// The mark and the five digits take six characters: in "#00046012" the field is 46 and the width
// 12.
int LayoutNota::largura(const QString &l, int pos) { return converte(l, l.indexOf(QLatin1Char('#')) + 6, 3, pos); }
