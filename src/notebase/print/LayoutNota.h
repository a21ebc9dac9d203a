#pragma once

#include <stdexcept>

#include <QString>
#include <QStringList>

/// A layout line that cannot be read (a number field that is not a whole number, an item
/// block cut short by the end of the file). The print that meets it is abandoned.
class ErroLayoutNota : public std::runtime_error
{
public:
    explicit ErroLayoutNota(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

/// The note layout file (LINCOL.TXT): where each note field goes on the pre-printed form.
///
/// A line counts only when it is not blank and holds "Sim". Its kind is the first of:
/// "salto" (row advance), "NotaCab"/"NotaRod" (invoice number), "#00040" (opener of the
/// 19-line item block), else a field line. Numbers are read at fixed widths after their
/// markers: rows to advance after "=", column after ",", field number after "#", and in the
/// item block the width right after the field number.
class LayoutNota
{
public:
    enum class Tipo { Ignorada, Salto, NumeroNota, BlocoItens, Campo };
    static constexpr int LinhasBloco = 19;

    LayoutNota() = default;
    explicit LayoutNota(const QStringList &linhas) : m_linhas(linhas) {}

    /// The layout file of the data folder, found whatever the letter case of its name;
    /// empty when there is none.
    static QString arquivo(const QString &nome = QStringLiteral("LINCOL.TXT"));
    /// Reads a layout file (Windows-1252, any line ends); false when it cannot be read.
    bool carrega(const QString &caminho);

    const QStringList &linhas() const { return m_linhas; }
    int quantidade() const { return int(m_linhas.size()); }
    const QString &linha(int i) const { return m_linhas.at(i); }

    static Tipo tipo(const QString &linha);
    /// The whole number of `largura` characters right after the first `marca` (from the start
    /// of the line when the mark is missing); throws ErroLayoutNota naming the line.
    static int numero(const QString &linha, QChar marca, int largura, int posicao);
    static int linhas(const QString &l, int pos) { return numero(l, QLatin1Char('='), 3, pos); }
    static int coluna(const QString &l, int pos) { return numero(l, QLatin1Char(','), 3, pos); }
    static int campo(const QString &l, int pos) { return numero(l, QLatin1Char('#'), 5, pos); }
    /// The width of an item-block column: the 3 characters after the field number.
    static int largura(const QString &l, int pos);

private:
    static int converte(const QString &linha, qsizetype inicio, int largura, int posicao);
    QStringList m_linhas;
};
