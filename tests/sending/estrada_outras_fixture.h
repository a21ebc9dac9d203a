#pragma once

// The other-type note as a clerk drives it, by keys, on the demo database: "Outros Tipos de Notas
// Fiscais" > "Emissão da NF-e" (company 40) or "Emissão" (company 1, paper), F4, the header, one
// item, F12 through the steps and the issue (a paper note printed); for the NF-e then "Envio da
// NF-e à SEFAZ", the completion dialog and the NF-e program's stand-in, up to the authorised XML.
// Whoever reads what the notes of this family look like afterwards (the roads' own checks, the
// reports) starts from here.

#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "envio_fixture.h"
#include "../othernotes/entrada_nfe_fixture.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "notebase/TfmManListaNFeRef.h"
#include "notebase/TfrmIndicadores.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/EmissaoOutraNota.h"
#include "othernotes/TFMMANDI2.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManIng.h"
#include "othernotes/TfmManNg1.h"
#include "othernotes/TfmManNg2.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManCn2_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"

namespace estradaOutras {

/// A column of the company's other-type note numbered `nro` (company 40's by default).
inline QVariant valor(int nro, const char *coluna, int empresa = 40)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatGer where CodEmp = :e and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), nro}}));
}

using entradaNFe::digita;
using entradaNFe::diz;
using entradaNFe::enter;
using entradaNFe::kProduto;

/// The referenced NF-e of the complement and the return: a note of the demo's client 401.
inline constexpr char kChaveReferida[] = "35250156789012000100550010000043210000432101";

/// What the clerk types for the note: the road (paper: the logged company's browser "Emissão"),
/// the billing pattern, the client by code (404 is abroad: the import declaration and the import
/// tax are typed too), "Entrada" picked in the type box, the item's codes, quantity and price
/// (`produto`: the description the codes bring), the PIS and COFINS situations (an NF-e's; empty:
/// the pattern's), the nature of the operation typed in the first step, and the referenced NF-e
/// by "Nfe referência" (or, by the same button, a fiscal printer's coupon: its printer and COO).
struct Nota
{
    VarianteNota variante = VarianteNota::NFe;
    QString padrao = QStringLiteral("OUT5949");
    QString cliente = QStringLiteral("401");
    bool entrada = false;
    QStringList codigos{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1")};
    QString produto = QString::fromLatin1(kProduto);
    QString quantidade = QStringLiteral("10");
    QString preco = QStringLiteral("5.52");
    QString natureza = QStringLiteral("REMESSA PARA DEMONSTRACAO");
    int consumidorFinal = 0; ///< the operation's indicator as answered on the header
    QString cst;
    bool referencia = false;
    QString cupomEcf, cupomCoo; ///< empty: no coupon referenced
    /// Items typed after the first, as quantity and price of the same product.
    QList<std::pair<QString, QString>> outrosItens;
    /// The IPI rate typed in every item's "IPI" box; empty: as the product's rule proposes it.
    QString ipi;
    /// The CFOP typed in each item's box, the first item's first; a missing or empty one: as
    /// the pattern proposes it.
    QStringList cfops;
    /// The first item's tax amounts typed over the computed ones, where the pattern opens them
    /// (a complement's, an import's): each box by its name and what is typed.
    QList<std::pair<QString, QString>> impostos;
    /// A workbook whose rows Ctrl+A brings in after the typed items (its file dialog answered
    /// with it), and how many rows it has; empty: none.
    QString planilha;
    int linhasPlanilha = 0;
    /// The note's totals fixed on F5 ("Fixar Valor"), after the items: a column and what is typed.
    QList<std::pair<QString, QString>> fixados;
    /// The freight, insurance and other expenses typed in the send's transport dialog; empty:
    /// left as they are.
    QString frete, seguro, outras;
    /// What else is typed in the first step (CFOP and transport): each box by its name.
    QList<std::pair<QString, QString>> noPasso;
    /// The instalments step of a pattern that posts receivables, as the clerk answers it.
    std::function<void(QDialog *)> vencimentos;
};

/// The note issued and sent: the number the issue step showed, the authorised XML the NF-e
/// program left in its reply folder.
struct Emitida
{
    int numero = 0;
    QByteArray xml;
};

/// The browser `lista` of the note's road (shown, kept by the caller to close what stays open),
/// F4, the header and the item typed as `n` says, F12 through the steps and the issue at the
/// number the logged company proposes (a paper note printed through the paper print, its print
/// confirmed): `numero` gets the number.
inline void emite(QPointer<TfmManGer> &lista, const Nota &n, int &numero)
{
    const bool nfe = n.variante == VarianteNota::NFe;
    const int empresa = ContextoAtual().codEmp;
    lista = entradaNFe::abreNavegador(n.variante);
    TfmManNge *e = entradaNFe::novaNota(*lista);
    QVERIFY(e);

    // The header: the client by its code (its seller comes with it), the pattern; Enter past
    // the pattern stores it (the NF-e indicators are asked first).
    entradaNFe::digitaCabecalho(*e, n.cliente, n.padrao, n.entrada, nfe, n.consumidorFinal);
    if (QTest::currentTestFailed())
        return;
    const bool exterior = n.cliente == QLatin1String("404");
    // The client's state: 404 abroad, 403 in Rio de Janeiro, the others in Sao Paulo.
    QCOMPARE(e->pnUfeGer->text(), exterior                           ? QStringLiteral("EX")
                                  : n.cliente == QLatin1String("403") ? QStringLiteral("RJ")
                                                                      : QStringLiteral("SP"));
    QVERIFY2(e->FatGer->value(QStringLiteral("NUMGER")).toInt() > 0, qPrintable(envio::mostradas()));
    const int numGer = e->FatGer->value(QStringLiteral("NUMGER")).toInt();

    // The item: the product by its codes, quantity and price typed, the PIS and COFINS
    // situations in their boxes; Enter past the remark stores it.
    PainelItensOutraNota &p = *e->Itens;
    // The item's CFOP and IPI rate as the clerk types them over what the product proposes.
    int item = 0;
    const auto fiscais = [&p, &n, &item] {
        const QString cfop = n.cfops.value(item++);
        if (!cfop.isEmpty()) {
            QVERIFY(p.EdCodCfo->isEnabled());
            digita(p.EdCodCfo, cfop);
            QTest::keyClick(p.EdCodCfo, Qt::Key_Tab);
        }
        if (!n.ipi.isEmpty()) {
            QVERIFY(p.EdIpiGe2->isEnabled());
            digita(p.EdIpiGe2, n.ipi);
            QTest::keyClick(p.EdIpiGe2, Qt::Key_Tab);
        }
    };
    entradaNFe::digitaProduto(p, n.quantidade, n.preco, n.codigos, n.produto);
    if (QTest::currentTestFailed())
        return;
    fiscais();
    if (QTest::currentTestFailed())
        return;
    for (const auto &[nome, texto] : n.impostos) {
        auto *caixa = p.findChild<QLineEdit *>(nome);
        QVERIFY2(caixa && caixa->isEnabled() && !caixa->isReadOnly(), qPrintable(nome));
        digita(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Tab);
    }
    if (nfe)
        QVERIFY(p.edCstPis->isEnabled());
    if (nfe && !n.cst.isEmpty()) {
        digita(p.edCstPis, n.cst);
        digita(p.edCstCof, n.cst);
    }
    if (exterior && n.entrada) {
        // The import tax: its base and value typed in the item.
        QVERIFY(p.edBCII->isEnabled() && p.edII->isEnabled());
        digita(p.edBCII, QStringLiteral("55.20"));
        digita(p.edII, QStringLiteral("5.52"));
        enter(p.edII);
        ModalRunner::enqueue([](QDialog *d) {
            auto *f = qobject_cast<TFMMANDI2 *>(d);
            QVERIFY2(f, diz(d).constData());
            QTest::mouseClick(f->bDiIncluir, Qt::LeftButton);
            digita(f->edNumDI, QStringLiteral("2612345678"));
            f->edDataDi->setFocus();
            f->edDataDi->selectAll();
            QTest::keyClicks(f->edDataDi, QStringLiteral("01122026"));
            digita(f->edLocalDesemb, QStringLiteral("PORTO DE SANTOS"));
            f->edUFDesemb->setFocus();
            // The states the ICMS table knows (the demo's: the other states').
            int uf = f->edUFDesemb->findText(QStringLiteral("SP"));
            for (int i = 0; uf < 0 && i < f->edUFDesemb->count(); ++i)
                if (!f->edUFDesemb->itemText(i).trimmed().isEmpty())
                    uf = i;
            QVERIFY(uf >= 0);
            f->edUFDesemb->setCurrentIndex(uf);
            f->edDataDesemb->setFocus();
            f->edDataDesemb->selectAll();
            QTest::keyClicks(f->edDataDesemb, QStringLiteral("05122026"));
            digita(f->edCodExport, QStringLiteral("ACME-01"));
            QTest::mouseClick(f->bDiConcluir, Qt::LeftButton);
            QTest::mouseClick(f->bIteIncluir, Qt::LeftButton);
            digita(f->edNumAdicao, QStringLiteral("1"));
            QTest::mouseClick(f->bIteConcluir, Qt::LeftButton);
            QTest::mouseClick(f->bContinuar, Qt::LeftButton);
        });
    }
    enter(p.EdObsGe2);
    // The other items, each typed on the new line the stored one leaves.
    for (const auto &[quantidade, preco] : n.outrosItens) {
        entradaNFe::digitaProduto(p, quantidade, preco, n.codigos, n.produto);
        if (QTest::currentTestFailed())
            return;
        fiscais();
        if (QTest::currentTestFailed())
            return;
        if (nfe && !n.cst.isEmpty()) {
            digita(p.edCstPis, n.cst);
            digita(p.edCstCof, n.cst);
        }
        enter(p.EdObsGe2);
    }
    // The workbook: Ctrl+A in the new line's class box, the file picked in its dialog.
    if (!n.planilha.isEmpty()) {
        const QString arq = n.planilha;
        QVERIFY(p.EdCodClp->isEnabled());
        p.EdCodClp->setFocus();
        Respostas::responde([arq](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            QVERIFY2(fd, diz(d).constData());
            fd->setDirectory(QFileInfo(arq).absolutePath());
            fd->selectFile(QFileInfo(arq).fileName());
            if (auto *nome = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nome->setText(QFileInfo(arq).fileName());
            d->accept();
        });
        Respostas::ok(); // "Arquivo importado com exito!"
        QTest::keyClick(p.EdCodClp, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Arquivo importado com exito!"));
    }
    QVERIFY2(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE CODEMP = :e AND NUMGER = :n"),
                              {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), numGer}})
                     .toInt()
                 == 1 + n.outrosItens.size() + n.linhasPlanilha,
             qPrintable(envio::mostradas()));

    // F5 on the items' grid opens "Fixar Valor": each amount typed in its box; back on the grid,
    // what was typed is stored.
    if (!n.fixados.isEmpty()) {
        if (p.editando())
            QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
        e->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e->window()));
        p.grGe2->setFocus();
        QTest::keyClick(p.grGe2, Qt::Key_F5);
        for (const auto &[coluna, texto] : n.fixados) {
            // NF-e: the boxes of "Fixar Valor"; paper: the totals shown, open for typing.
            QLineEdit *box = nfe ? e->fixo(coluna) : e->total(coluna);
            QVERIFY2(box && !box->isReadOnly(), qPrintable(coluna));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, texto);
        }
        p.grGe2->setFocus();
        QApplication::processEvents();
        for (const auto &[coluna, texto] : n.fixados)
            QCOMPARE(Database::scalar(QStringLiteral("SELECT %1 FROM FatGer WHERE CODEMP = :e AND NUMGER = :n").arg(coluna),
                                      {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), numGer}})
                         .toDouble(),
                     QString(texto).replace(u',', u'.').toDouble());
    }

    // The referenced NF-e, by the button "Nfe referência": its number, series, model, state,
    // CNPJ and key typed, "Concluir", "Fechar".
    if (n.referencia) {
        Respostas::responde([](QDialog *d) {
            auto *r = qobject_cast<TfmManListaNFeRef *>(d);
            QVERIFY(r);
            QTest::mouseClick(r->btnIncluir, Qt::LeftButton);
            const QString chave = QString::fromLatin1(kChaveReferida);
            digita(r->DBEdit5, QStringLiteral("4321"));
            digita(r->edSerie, QStringLiteral("1"));
            digita(r->DBEdit7, QStringLiteral("55"));
            digita(r->DBEdit8, QStringLiteral("35"));
            digita(r->DBEdit9, chave.mid(6, 14));
            digita(r->DBEdit10, chave);
            QTest::mouseClick(r->btnConcluir, Qt::LeftButton);
            QCOMPARE(r->referencias().size(), 1);
            QTest::mouseClick(r->btnFecha, Qt::LeftButton);
        });
        QTest::mouseClick(e->btnRef, Qt::LeftButton);
        QVERIFY2(ModalRunner::pending() == 0, qPrintable(envio::mostradas()));
    }
    // The coupon: "Incluir", its tab, the printer's number and the COO typed, "Concluir", "Fechar".
    if (!n.cupomCoo.isEmpty()) {
        const QString ecf = n.cupomEcf, coo = n.cupomCoo;
        Respostas::responde([ecf, coo](QDialog *d) {
            auto *r = qobject_cast<TfmManListaNFeRef *>(d);
            QVERIFY(r);
            QTest::mouseClick(r->btnIncluir, Qt::LeftButton);
            QTabBar *abas = r->PageControl1->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
            QCOMPARE(r->PageControl1->currentIndex(), 1);
            digita(r->edNroEcf, ecf);
            digita(r->edNroCoo, coo);
            QTest::mouseClick(r->btnConcluir, Qt::LeftButton);
            QCOMPARE(r->referencias().size(), 1);
            QTest::mouseClick(r->btnFecha, Qt::LeftButton);
        });
        QTest::mouseClick(e->btnRef, Qt::LeftButton);
        QVERIFY2(ModalRunner::pending() == 0, qPrintable(envio::mostradas()));
    }

    // F12 from the new item's class box: the steps, the nature typed in the first, the issue
    // at the number the company proposes.
    const QString natureza = n.natureza;
    entradaNFe::emitePelosPassos(p, natureza, numero, nfe, n.vencimentos, n.noPasso);
    QVERIFY2(numero > 0, qPrintable(envio::mostradas()));
    QCOMPARE(valor(numero, "SITGER", empresa).toString(), QStringLiteral("Faturado"));
    QCOMPARE(valor(numero, "DESNAT", empresa).toString(), natureza);
}

/// The send list of the kind, the completion dialog and the stand-in named in `pastas`, for the
/// NF-e `numero` issued as `n` says: `out` gets the number and the XML, stored on the note byte
/// for byte. With `recusa`, a send that is stopped: it gets what the send list showed (its
/// messages, its error memo).
inline void envia(const envio::PastasNFe &pastas, const Nota &n, int numero, Emitida &out, QString *recusa = nullptr)
{
    const QString natureza = n.natureza;
    const bool exterior = n.cliente == QLatin1String("404");

    // The send list of the kind: the note waiting; sent, completed, authorised.
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), QStringLiteral("Envio da NF-e à SEFAZ"), nullptr));
    auto *envio = qobject_cast<TfmManLn7_NFE *>(w.get());
    QVERIFY(envio);
    envio->resize(1366, 700);
    envio->show();
    QApplication::processEvents();
    QVERIFY(envio->FatPed->locate(QStringLiteral("NRONFS"), numero));
    Respostas::sim(); // "Confirma envio"
    const bool entrada = n.entrada;
    const QStringList despesas{n.frete, n.seguro, n.outras};
    ModalRunner::enqueue([natureza, exterior, entrada, despesas](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QCOMPARE(c->EdDesNat->text().trimmed(), natureza);
        auto *c2 = qobject_cast<TfmManCn2_NFE *>(d);
        QLineEdit *const caixas[] = {c2 ? c2->EdTotFrt : nullptr, c2 ? c2->EdTotSeg : nullptr, c2 ? c2->EdTotDes : nullptr};
        for (int k = 0; k < 3; ++k) {
            if (despesas.at(k).isEmpty())
                continue;
            QVERIFY(caixas[k]);
            caixas[k]->setFocus();
            caixas[k]->selectAll();
            QTest::keyClicks(caixas[k], despesas.at(k));
            QTest::keyClick(caixas[k], Qt::Key_Tab);
        }
        if (exterior && !entrada) {
            // Goods going abroad: the state and place they leave the country by (an import
            // has none).
            c->EdUfEMB->setFocus();
            c->EdUfEMB->setCurrentIndex(c->EdUfEMB->findText(QStringLiteral("SP")));
            digita(c->edLocEmb, QStringLiteral("PORTO DE SANTOS"));
            QTest::keyClick(c->edLocEmb, Qt::Key_Tab);
        }
        Respostas::sim(); // no delivery postal code: goes without a delivery address
        Respostas::nao(); // no DANFE
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::mouseClick(envio->benviar, Qt::LeftButton);
    if (recusa) {
        *recusa = envio::mostradas() + QLatin1Char('\n') + envio->memo_erro->toPlainText();
        QVERIFY2(valor(numero, "ENVNFE").toString() != QLatin1String("Sim"), qPrintable(*recusa));
        out.numero = numero;
        return;
    }
    QVERIFY2(valor(numero, "ENVNFE").toString() == QLatin1String("Sim"),
             qPrintable(envio::mostradas() + envio->memo_erro->toPlainText()));
    const QString chave = valor(numero, "SEQNFE").toString();
    const QByteArray xml = envio::leArquivo(QDir(pastas.retorno).filePath(nfe::nomeXmlRetorno(numero, chave)));
    QCOMPARE(valor(numero, "ARQNFE").toByteArray(), xml);
    out.numero = numero;
    out.xml = xml;
}

/// The NF-e road (emite), then its send (envia).
inline void emiteEEnvia(QPointer<TfmManGer> &lista, const envio::PastasNFe &pastas, const Nota &n, Emitida &out)
{
    QVERIFY(n.variante == VarianteNota::NFe);
    int numero = 0;
    emite(lista, n, numero);
    if (QTest::currentTestFailed())
        return;
    envia(pastas, n, numero, out);
}

/// The sum of a tag over the XML's items (vProd, vDesc, vFrete, vIPI, ...).
inline double somaItens(const QString &xml, const char *tag)
{
    const QString abre = QStringLiteral("<%1>").arg(QLatin1String(tag));
    double soma = 0;
    for (qsizetype det = xml.indexOf(QStringLiteral("<det ")); det >= 0;) {
        const qsizetype fim = xml.indexOf(QStringLiteral("</det>"), det);
        const qsizetype i = xml.indexOf(abre, det);
        if (i >= 0 && i < fim)
            soma += xml.mid(i + abre.size(), xml.indexOf(QLatin1Char('<'), i + 1) - i - abre.size()).toDouble();
        det = xml.indexOf(QStringLiteral("<det "), fim);
    }
    return soma;
}

/// The value of a tag of the XML's ICMS totals (vProd, vNF, vICMS, ...); 0 when missing.
inline double total(const QString &xml, const char *tag)
{
    const QString abre = QStringLiteral("<%1>").arg(QLatin1String(tag));
    const qsizetype icms = xml.indexOf(QStringLiteral("<ICMSTot>"));
    const qsizetype i = xml.indexOf(abre, icms);
    return i < 0 || icms < 0 ? 0.0 : xml.mid(i + abre.size(), xml.indexOf(QLatin1Char('<'), i + 1) - i - abre.size()).toDouble();
}

/// What the NF-e's total must be, in cents: its products, IPI, import tax, substitution and
/// charges, less the discount.
inline qint64 somaDasPartes(const QString &xml)
{
    const auto t = [&xml](const char *tag) { return qRound64(total(xml, tag) * 100); };
    return t("vProd") + t("vIPI") + t("vII") + t("vST") + t("vFrete") + t("vSeg") + t("vOutro") - t("vDesc");
}

/// The demo's paper other-type note on company 1: client 101, one screw, issued today by keys and
/// printed (the demo's layout in the data folder; the print answers that it printed: whoever calls
/// this puts the print back with `outras::emissao::restauraImpressaoPapel()`); its number to
/// `numero`.
inline void emitePapelDoDemo(QPointer<TfmManGer> &lista, int &numero)
{
    ContextoAtual().codEmp = 1;
    QDir().mkpath(Paths::dataDir());
    QFile::remove(QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT")));
    QVERIFY(QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")),
                        QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"))));
    outras::emissao::impressaoPapel() = [](const ChaveNota &, VarianteNota, QWidget *, QString *) { return true; };
    Nota outra;
    outra.variante = VarianteNota::Papel;
    outra.cliente = QStringLiteral("101");
    outra.codigos = QStringList{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    outra.produto = QStringLiteral("PARAFUSO SEXTAVADO 1/4 X 2");
    emite(lista, outra, numero);
}

/// The other-type notes' list `lista` a road that failed left open, with the note being entered
/// in it, closed without asking.
inline void fechaAberta(QPointer<TfmManGer> &lista)
{
    if (!lista)
        return;
    if (TfmManNge *e = lista->entradaAberta()) {
        e->NotaEmitida = QStringLiteral("S");
        e->close();
    }
    delete lista.data();
}

} // namespace estradaOutras
