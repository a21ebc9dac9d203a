#pragma once

// The first worksheet of a workbook, read into memory: .xls (BIFF, through FreeXL), .xlsx
// (Office Open XML) and .ods (OpenDocument), the last two unpacked through libzip and read with
// Qt's XML reader. Cells are addressed by row and column from 1, as a person counts them. A
// cell holds text (QString), a number (double) or a date (QDate); an empty cell holds nothing.

#include <optional>

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

class Planilha
{
public:
    /// Reads the first worksheet of the file (the kind by its extension). Throws
    /// std::runtime_error with a Portuguese message when the file cannot be read.
    static Planilha abre(const QString &caminho);
    /// The file filter of an open dialog offering the three kinds.
    static QString filtro();

    Planilha() = default;

    QVariant celula(int linha, int coluna) const { return m_celulas.value(chave(linha, coluna)); }
    void define(int linha, int coluna, const QVariant &valor);
    int ultimaLinha() const { return m_ultimaLinha; }

    /// The cell as text: a whole number without decimals ("12"), a date as dd/MM/yyyy.
    QString texto(int linha, int coluna) const;
    /// The cell as a number: empty gives 0; a text is read with a point or a comma as the
    /// decimal separator; nothing when the cell is not a number.
    std::optional<double> numero(int linha, int coluna) const;
    /// The cell as a date: a date, a day serial (days since 30 December 1899), or a text
    /// dd/MM/yyyy or yyyy-MM-dd; an empty cell gives a null date; nothing when not a date.
    std::optional<QDate> data(int linha, int coluna) const;

private:
    static quint64 chave(int linha, int coluna) { return (quint64(quint32(linha)) << 32) | quint32(coluna); }
    QHash<quint64, QVariant> m_celulas;
    int m_ultimaLinha = 0;
};
