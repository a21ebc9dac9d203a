#pragma once

#include <QPointer>
#include <QTableView>
#include <QTreeWidget>

#include "frame/TfmPadrao.h"

/// The list of "Colunas": rows dragged onto another row of the same list only; a drop puts the
/// dragged row before the target row.
class ListaColunas : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListaColunas(QWidget *parent = nullptr);

signals:
    /// A row moved from one position to another (after the move).
    void linhaMovida(int de, int para);

protected:
    void dropEvent(QDropEvent *e) override;
};

/// "Colunas": shows, hides and reorders the columns of a report grid while the report is open.
/// Every change applies to the grid at once; there is no undo.
///
/// Caller: create it owned by the report form, CarregaColunas(grid), show it (Executa), delete it.
class TfmManCol : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManCol(QWidget *parent = nullptr);

    /// Fills the list from the grid's columns in display order: caption and visibility.
    void CarregaColunas(QTableView *grade);
    /// Moves a row before another one (the drop of a dragged row) and gives its grid column
    /// that position among the grid's columns.
    void MoveLinha(int de, int antesDe);
    int Executa();

    ListaColunas *TLCustomize = nullptr;
    QTableView *grade() const { return m_grade; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void TLCustomizeItemChanged(QTreeWidgetItem *item, int coluna);
    void aplicaOrdem();

    QPointer<QTableView> m_grade;
    bool m_carregando = false;
};

/// The column chooser of the billing report: fills itself from that report's grid "grFat".
class TfmColR02 : public TfmManCol
{
    Q_OBJECT
public:
    /// relatorio: the open billing report, which holds the grid grFat.
    explicit TfmColR02(QWidget *relatorio);
};
