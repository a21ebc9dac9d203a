#pragma once

// The bare page shown as a hand-written form would show it: the rows of one page read into
// memory and a plain QTableView over them, the size of the list's grid, in the list's font,
// painted. The reference for a list's grid painted: what any screen of those rows costs.

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QVector>

#include "BenchKit.h"

namespace BenchKit {

/// The page's rows as text, the record's names as the titles.
class PaginaEmMemoria : public QAbstractTableModel
{
public:
    void troca(QStringList titulos, QVector<QStringList> linhas)
    {
        beginResetModel();
        m_titulos = std::move(titulos);
        m_linhas = std::move(linhas);
        endResetModel();
    }
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(m_titulos.size()); }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (papel != Qt::DisplayRole || !i.isValid())
            return {};
        return m_linhas[i.row()].value(i.column());
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (papel == Qt::DisplayRole && o == Qt::Horizontal)
            return m_titulos.value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }

private:
    QStringList m_titulos;
    QVector<QStringList> m_linhas;
};

/// One page of `sql` (its "?" values, then the page size) read as readPage reads it, kept as text
/// and shown in `grade` under `titulos`, the grid painted before it returns; the rows read.
inline int mostraPagina(QTableView &grade, PaginaEmMemoria &modelo, const QString &sql, const QVariantList &valores,
                        int tamanho, const QStringList &titulos)
{
    const int colunas = int(titulos.size());
    QSqlQuery q = executePage(sql, valores, tamanho);
    QVector<QStringList> linhas;
    linhas.reserve(tamanho);
    while (q.next()) {
        QStringList linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha << q.value(c).toString();
        linhas << std::move(linha);
    }
    const int n = int(linhas.size());
    modelo.troca(titulos, std::move(linhas));
    grade.viewport()->update();
    QCoreApplication::processEvents(); // the grid painted
    return n;
}

/// The benchmark's loop over one page of `sql` shown in a plain grid of `tamanhoDaGrade` in
/// `fonte`; a page of another number of rows than `tamanho` is an error.
inline void mostraPaginas(benchmark::State &state, const QString &sql, const QVariantList &valores, int tamanho,
                          const QSize &tamanhoDaGrade, const QFont &fonte)
{
    // The titles asked once, as the form declares its own.
    const QStringList titulos = columnNames(sql);
    PaginaEmMemoria modelo;
    QTableView grade;
    grade.setFont(fonte);
    grade.setModel(&modelo);
    grade.resize(tamanhoDaGrade);
    grade.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        if (mostraPagina(grade, modelo, sql, valores, tamanho, titulos) != tamanho)
            state.SkipWithError("wrong row count");
}

} // namespace BenchKit
