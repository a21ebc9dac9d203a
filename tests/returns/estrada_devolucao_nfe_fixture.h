#pragma once

// The NF-e returns' road whose entry note is an other-type NF-e, as an NF-e company's clerk
// drives it in the demo: the sale (the demo's release 2001 of company 40) issued and sent from
// the NF-e list by keys, its return typed on "Itens Devolvidos - NF-e" (FATDITENS_NFE) with the
// entry note's charges and confirmed with its entry note, which the database makes as an
// other-type NF-e; that note issued from its browser (FATOCRIACAO_NFE, F3 and its steps) and
// sent from its send list to the authorised XML. The road's own checks and the fiscal files
// start from here.

#include <memory>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include "../invoice/nfe_comercial_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "Respostas.h"
#include "estrada_devolucao_fixture.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNg3.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace estradaDevolucaoNFe {

/// As company 40's clerk: the session of the demo's NF-e company.
inline void entraComoNFe()
{
    ContextoAtual().codUsu = 7;
    ContextoAtual().codEmp = 40;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");
}

/// The demo's release `pedido` sold by company 40's clerk: issued from the NF-e list by keys
/// with the note's discount `desconto` typed by Ctrl+V (empty: none); sent from the send list
/// when `envia` or when `editor` names boxes to type first in its NF-e data editor (F5 with
/// `marcas` ticked), the NF-e program's answers in `retorno`.
inline void vendeDaLista(int pedido, const QString &desconto, const QStringList &editor, const QStringList &marcas,
                         const QString &retorno, bool envia = false)
{
    entraComoNFe();
    ContextoAtual().seqImp = 40;
    QVERIFY2(nfeComercial::emiteDaLista(pedido, desconto), qPrintable(estradaDevolucao::mostradas()));
    Respostas::limpa();
    if (envia || !editor.isEmpty()) {
        QVERIFY2(!nfeComercial::enviaDaLista(pedido, retorno, editor, marcas).isEmpty(),
                 qPrintable(estradaDevolucao::mostradas()));
        Respostas::limpa();
    }
}

/// What the clerk types on the way: on the sale, the note's discount, the NF-e data editor's
/// boxes and F5's ticks; on the return, the quantities item by item (empty: the item passed by)
/// and the charges of the return's panel (its box's name=text).
struct Devolucao
{
    QString desconto;
    QStringList editor;
    QStringList marcas;
    QStringList quantidades{QStringLiteral("40")};
    QStringList encargos;
};

/// What the road left: the return's key, the sale's number and access key, the entry note's
/// operation (NUMGER of FatGer and FatDev), its number and its authorised XML.
struct Feita
{
    ChaveNota chave;
    int notaVenda = 0;
    QString chaveVenda;
    int numGer = 0;
    int numero = 0;
    QByteArray xml;
};

/// The whole road of release 2001 (see the top of this file) in the demo's database, already
/// open; the NF-e program's folders `pastas`.
inline void notaEmOutrosTipos(const envio::PastasNFe &pastas, const Devolucao &d, Feita &out)
{
    using estradaDevolucao::ativa;
    using estradaDevolucao::digita;
    using estradaDevolucao::enter;
    using estradaDevolucao::mostradas;
    vendeDaLista(2001, d.desconto, d.editor, d.marcas, pastas.retorno, true);
    if (QTest::currentTestFailed())
        return;
    out.notaVenda = nfeComercial::daFatura(2001, "NRONFS").toInt();
    out.chaveVenda = nfeComercial::daFatura(2001, "SEQNFE").toString().trimmed();
    entraComoNFe();

    std::unique_ptr<QWidget> wl;
    QPointer<TfmManEn1> ed = estradaDevolucao::registraPorTeclas("FATDITENS_NFE", wl, out.notaVenda, 2001,
                                                                QStringLiteral("DEV-SP"), out.chave);
    QVERIFY2(ed, qPrintable(mostradas()));
    estradaDevolucao::digitaQuantidades(ed, d.quantidades, QStringLiteral("1.202"));
    if (QTest::currentTestFailed())
        return;
    // The charges: each typed in its box, Enter through the panel back to the items.
    for (const QString &e : d.encargos) {
        auto *box = ed->findChild<QLineEdit *>(e.section(QLatin1Char('='), 0, 0));
        QVERIFY2(box, qPrintable(e));
        digita(box, e.section(QLatin1Char('='), 1));
        enter(box);
    }
    ed->grFatDv2->setFocus();
    Respostas::nao(); // "Deseja descontar valor da substituição no crédidto do cliente?"
    Respostas::responde([](QDialog *dlg) {
        auto *c = qobject_cast<TfmManEn2 *>(dlg);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, QStringLiteral("produto avariado"));
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?"
    Respostas::ok();  // "Atenção Nota Fiscal será gerada em Outros Tipos de Nota ..."
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY2(!ed, qPrintable(mostradas()));
    out.numGer = Database::cleaned(Database::scalar(QStringLiteral("select NUMGER from FatDev where ")
                                                        + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                                    RegistroDevolucao::parametros(out.chave)))
                     .toInt();
    QVERIFY2(out.numGer > 0, qPrintable(mostradas()));

    // The other-type NF-e notes' browser: the note found, F3, Tab out of its header, F12 from
    // the items through the steps to the issue.
    TfmManGer *outras = nullptr;
    const std::unique_ptr<QWidget> wo = estradaDevolucao::abreComando("FATOCRIACAO_NFE", &outras);
    QVERIFY(outras);
    ativa(outras);
    outras->bbPesquisa->click();
    QVERIFY(outras->FatGer->locate(QStringLiteral("NUMGER"), out.numGer));
    outras->grGer->setFocus();
    QTest::keyClick(outras->grGer, Qt::Key_F3);
    TfmManNge *nge = outras->entradaAberta();
    QVERIFY2(nge, qPrintable(mostradas()));
    ativa(nge);
    // Dated today.
    QCOMPARE(nge->EdDteFat->date(), QDate::currentDate());
    for (int i = 0; i < 12 && QApplication::focusWidget() && nge->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Its pattern posts receivables: one instalment of the whole note in 30 days.
    entradaNFe::emitePelosPassos(*nge->Itens, QStringLiteral("DEVOLUCAO DE VENDA"), out.numero, true, [](QDialog *dlg) {
        auto *ng3 = qobject_cast<TfmManNg3 *>(dlg);
        QVERIFY2(ng3, entradaNFe::diz(dlg).constData());
        QApplication::setActiveWindow(dlg);
        const QString saldo = ng3->lbSaldo->text();
        digita(ng3->EdPra, QStringLiteral("30"));
        digita(ng3->EdVlp, saldo);
        ng3->EdCodBan->setFocus();
        QTest::keyClick(ng3->EdCodBan, Qt::Key_Return);
        QApplication::setActiveWindow(dlg);
        if (ng3->emLinha())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Escape);
        QTest::keyClick(dlg, Qt::Key_F12);
    });
    QVERIFY2(out.numero > 0, qPrintable(mostradas()));

    estradaOutras::Nota n;
    n.natureza = QStringLiteral("DEVOLUCAO DE VENDA");
    n.entrada = true;
    estradaOutras::Emitida feita;
    estradaOutras::envia(pastas, n, out.numero, feita);
    out.xml = feita.xml;
}

} // namespace estradaDevolucaoNFe
