#pragma once

// A credit by settlement ("Devoluções por Acertos") as a clerk records it: the list of its menu
// command, F4, the boxes of the credit editor typed one after the other (each left by Enter, so
// its exit check runs: the client brings its own seller), "&Salvar" and "Sim" to "Confirma
// Lançamento de Crédito para o Cliente ?". Nothing is written here but through the forms; the
// order the credit belongs to comes from the world the caller made (the returns' world or the
// demo).

#include <memory>

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "Respostas.h"
#include "estrada_devolucao_fixture.h"
#include "platform/widgets/DbGrid.h"
#include "returns/TfmManCr1.h"
#include "returns/TfmManCre.h"

namespace estradaAcerto {

/// What the clerk types for one credit; empty texts are left as the editor offers them.
struct Acerto
{
    QString empresa;     ///< "Empresa" (empty: the login's company, as offered)
    QString pedido;      ///< "Número do Pedido"
    QDate emissao;       ///< "Emissão" (the order's date)
    QString cliente;     ///< "Cliente" (its seller comes with it)
    QString vendedor;    ///< "Vendedor" (empty: the client's, as brought)
    QString notaFiscal;  ///< "Nota Fiscal Emitida No."
    QString observacoes; ///< "Observações", typed as it comes (the box turns it upper case)
    QString credito;     ///< "Crédito Disponiblizado", as typed ("1.234,56")
};

/// Types `texto` over the box and leaves it by Enter, as a clerk going down the form.
inline void digitaEnter(QLineEdit *ed, const QString &texto)
{
    estradaDevolucao::digita(ed, texto);
    estradaDevolucao::enter(ed);
}

/// The credit `a` recorded from the list of FAT020402 (its owner `lista`, left open on the
/// list as the editor's closing leaves it): true when the editor saved it and closed.
inline bool registra(const Acerto &a, std::unique_ptr<QWidget> &lista)
{
    TfmManCre *fm = nullptr;
    lista = estradaDevolucao::abreComando("FAT020402", &fm);
    if (!fm)
        return false;
    estradaDevolucao::ativa(fm);
    fm->grLista->setFocus();
    QTest::keyClick(fm->grLista, Qt::Key_F4);
    QPointer<TfmManCr1> ed = fm->editor();
    if (!ed)
        return false;
    estradaDevolucao::ativa(ed);
    if (!a.empresa.isEmpty())
        digitaEnter(ed->EdCodEmp, a.empresa);
    else
        estradaDevolucao::enter(ed->EdCodEmp);
    digitaEnter(ed->EdNumRes, a.pedido);
    digitaEnter(ed->EdDteRes, a.emissao.toString(QStringLiteral("ddMMyyyy")));
    digitaEnter(ed->EdCodCli, a.cliente);
    if (!a.vendedor.isEmpty())
        digitaEnter(ed->EdCodVen, a.vendedor);
    else
        estradaDevolucao::enter(ed->EdCodVen); // the client's seller, as brought
    digitaEnter(ed->EdNumNfs, a.notaFiscal);
    ed->EdObs->setFocus();
    QTest::keyClicks(ed->EdObs, a.observacoes);
    QTest::keyClick(ed->EdObs, Qt::Key_Tab);
    estradaDevolucao::digita(ed->EdTotCre, a.credito);
    Respostas::sim(); // "Confirma Lançamento de Crédito para o Cliente ?"
    QTest::mouseClick(ed->bConfirmar, Qt::LeftButton);
    return QTest::qWaitFor([&ed] { return ed.isNull(); }, 2000);
}

/// An editor a road that failed left open, closed without saving.
inline void fechaAberto(QWidget *lista)
{
    if (auto *fm = qobject_cast<TfmManCre *>(lista))
        if (TfmManCr1 *ed = fm->editor())
            ed->bCancelarClick();
}

} // namespace estradaAcerto
