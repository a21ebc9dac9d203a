#pragma once

#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "returns/TfmManDn1.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// The returns waiting for their entry note ("Concluido", and "Faturando" ones left unfinished),
/// of every company, in the order of the returned invoice's number; one class for the paper list
/// ("Emissão da nota fiscal de entrada") and its NF-e twin. F4 takes the current return for this
/// desk in one conditional write (EntradaDevolucao::toma; a return another desk took first is
/// refused, one another desk left "Faturando" is taken over only with the right, after a
/// question) and opens its header (TfmManDn1); with a header open, F4 brings it to the front.
/// A list of the list base: its grid declared as a table, read a page at a time, printed and
/// exported from its pop-up menu.
class TfmManDno : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManDno(VarianteNota variante = VarianteNota::Papel, QWidget *parent = nullptr);
    ~TfmManDno() override;

    /// The list's statement: the returns waiting for their entry note.
    static QString sqlLista(bool soPapel = false);
    /// The list's grid as a table (the NF-e list titles its columns in its own words).
    static const ListaDeclarada &lista(VarianteNota variante = VarianteNota::Papel);

    Query *FatDev = nullptr;
    Query *FatDv2 = nullptr;
    DataSource *DsDev = nullptr;
    DataSource *DsDv2 = nullptr;
    DbGrid *grDev = nullptr;
    DbGrid *grDv2 = nullptr;
    QLineEdit *EdPsqNumNfs = nullptr;
    QPushButton *bIncluir = nullptr, *SpeedButton1 = nullptr;
    QLabel *pnLogUsu = nullptr, *pnNomCli = nullptr;

    ChaveNota chaveAtual() const;
    TfmManDn1 *cabecalho() const { return m_cabecalho.data(); }

    void bIncluirClick();
    void SpeedButton1Click();
    void DsDevDataChange();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void relePosicionando(const ChaveNota &k);

    VarianteNota m_variante;
    QPointer<TfmManDn1> m_cabecalho;
};
