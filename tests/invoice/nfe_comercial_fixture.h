#pragma once

// The commercial NF-e as a clerk issues it on the demo's NF-e company (40): F4 on a release of
// the NF-e list opens the editor, its header left with Enter to the items; F12 there runs the
// header (the carrier's and the delivery city typed when F12 asks for them), the observation
// lines, one instalment of the whole total and the issue, by keys; then "Envio da NF-e à SEFAZ"
// (its "Alterar nota fiscal" opens the NF-e data editor, where the clerk corrects the note's and
// the first item's boxes) and the send up to the authorised XML. Shared by the NF-e steps' tests,
// the send road's family table and the roads that start from a sale (the returns'). Beside it,
// the paper company's (1) road of the same list, to the printed note.

#include <memory>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "../sending/envio_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/TfrmParEditNFe.h"
#include "invoice/VencimentosComerciais.h"
#include "notebase/print/ImpressaoNota.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"

namespace nfeComercial {

/// The demo NF-e company's clerk (company 40 in SP, user 7) in the full mode, with every right:
/// the note's discount is hers to type.
inline void sessaoDoFaturista()
{
    ContextoLogin c = ContextoAtual();
    c.codEmp = 40;
    c.codUsu = 7;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Nao");
    c.seqImp = 40;
    ContextoAtual() = c;
    gDireitos = QStringLiteral("SSSSS");
}

/// What the steps showed on the way.
struct Vista
{
    QString cidadeFaturamento, painelObs, numeroProposto;
    QStringList linhas;
};

/// A question F12 asks in the header step, and the code the clerk types in the box it points to.
struct Pergunta
{
    QString mensagem, caixa, codigo, municipio;
};

/// What the clerk types on the way besides the road's own answers: the carrier's code in the
/// header step (empty: the order's), the questions its F12 asks (by default the demo's release
/// 2001's: the carrier's city, then the delivery city), the instalments' terms (the total shared
/// out in cents over them, the rest on the last; none: one of the whole total at 30 days) and the
/// bank each instalment is charged through.
struct Digitado
{
    QString transportadora;
    QList<Pergunta> perguntas{
        {QStringLiteral("Código do municipio do transportadora não informado."), QStringLiteral("EdId_TraCie"),
         QStringLiteral("1"), QStringLiteral("SAO PAULO IBGE: 3550308")},
        {QStringLiteral("Código do municipio de entrega não informado."), QStringLiteral("EdId_FinCie"),
         QStringLiteral("1"), QStringLiteral("SAO PAULO IBGE: 3550308")}};
    QStringList prazos;
    QString banco = QStringLiteral("237");
    /// What else is typed in the header step (the volumes, the weights): each box by its name.
    QList<std::pair<QString, QString>> noPasso;
};

/// Ctrl+V on the editor's items: the note's discount typed in its box, Enter back to the grid
/// (the database spreads it over the items).
inline void digitaDesconto(TfmManNot *ed, const QString &desconto)
{
    QApplication::setActiveWindow(ed);
    ed->grPe2->setFocus();
    QTest::keyClick(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(ed->pnDscNot->isVisible(), "the discount panel did not open");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdDscNot));
    ed->EdDscNot->selectAll();
    QTest::keyClicks(ed->EdDscNot, desconto);
    QTest::keyClick(ed->EdDscNot, Qt::Key_Return);
    if (QApplication::focusWidget() == ed->EdDscNot)
        ed->grPe2->setFocus();
    QVERIFY(!ed->pnDscNot->isVisible());
}

/// Enter on item `linha` (1 the first) of the editor's grid: its quantity, price and IPI rate
/// typed over (an empty one kept), Enter through them and past the ICMS rate posts it (the new
/// line the last item leaves dropped by Esc).
inline void alteraItem(TfmManNot *ed, int linha, const QStringList &valores)
{
    QApplication::setActiveWindow(ed);
    ed->grPe2->setFocus();
    for (int i = 1; i < linha; ++i)
        QTest::keyClick(ed->grPe2, Qt::Key_Down);
    QTest::keyClick(ed->grPe2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdQtpPe2));
    const QList<QLineEdit *> caixas{ed->EdQtpPe2, ed->EdVluPe2, ed->EdIpiPe2};
    for (qsizetype i = 0; i < caixas.size(); ++i) {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caixas.at(i)));
        if (!valores.value(i).isEmpty()) {
            caixas.at(i)->selectAll();
            QTest::keyClicks(caixas.at(i), valores.at(i));
        }
        QTest::keyClick(caixas.at(i), Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdIcmPe2));
    QTest::keyClick(ed->EdIcmPe2, Qt::Key_Return);
    // Past the last item the editor starts a new one: Esc drops it.
    if (ed->FatPe2->state() == Query::Insert && QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QStringList mostradas;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        mostradas << m.texto();
    QVERIFY2(ed->FatPe2->state() == Query::Browse, qPrintable(mostradas.join(QStringLiteral(" | "))));
}

/// An amount as a label shows it ("1.234,56") in cents.
inline qint64 centavos(QString texto)
{
    texto = texto.trimmed().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return qRound64(texto.toDouble() * 100);
}

/// Cents as the clerk types them ("1234,56").
inline QString emReais(qint64 c)
{
    return QString::number(c / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

/// Types one line of the instalments: the term, Enter to the date and on, the value, the bank,
/// Enter past the bank saves it.
inline void pnLinha(TfmManVencimentos &f, const QString &prazo, const QString &valor, const QString &banco)
{
    QApplication::setActiveWindow(&f);
    QVERIFY(f.emLinha());
    f.EdPra->setFocus();
    f.EdPra->selectAll();
    QTest::keyClicks(f.EdPra, prazo);
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    if (QApplication::focusWidget() == f.EdDtv)
        QTest::keyClick(f.EdDtv, Qt::Key_Return);
    f.EdVlp->selectAll();
    QTest::keyClicks(f.EdVlp, valor);
    QTest::keyClick(f.EdVlp, Qt::Key_Return);
    f.EdCodBan->selectAll();
    QTest::keyClicks(f.EdCodBan, banco);
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
}

/// Types a code into a box and leaves it with Enter.
inline void pnDigita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

/// With QUARVEL_FOTOS naming a folder (a run under a real display), the whole screen as it is
/// now, to look at each step as a person sees it.
inline void pnFoto(const char *nome)
{
    const QString pasta = qEnvironmentVariable("QUARVEL_FOTOS");
    if (pasta.isEmpty())
        return;
    QTest::qWait(150);
    if (QScreen *tela = QGuiApplication::primaryScreen())
        tela->grabWindow(0).save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

/// F4 on release `numRes` of the NF-e list (kept in `m_lista`): the editor, its header left
/// with Enter to the items, the operation indicators answered for the F12 to come (a final
/// consumer or not, as `consumidorFinal` says); null when any of it fails.
inline TfmManNot *abreEditor(std::unique_ptr<TfmManLno> &m_lista, int numRes, int consumidorFinal = 0)
{
    m_lista = std::make_unique<TfmManLno>(nullptr, VarianteNota::NFe);
    m_lista->show();
    if (!m_lista->PedLib->locate("NUMRES", numRes))
        return nullptr;
    m_lista->grLib->setFocus();
    QTest::keyClick(m_lista->grLib, Qt::Key_F4);
    TfmManNot *ed = EditorAberto();
    if (!ed)
        return nullptr;
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed))
        QApplication::setActiveWindow(ed);
    ed->EdDteFat->setFocus();
    for (int i = 0; i < 4 && QApplication::focusWidget() && ed->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (QApplication::focusWidget() != ed->grPe2)
        return nullptr;
    RespondeIndicadores(consumidorFinal);
    return ed;
}

/// The steps after the editor of a release of company 40, by keys: the header (the carrier's and the delivery
/// city typed when F12 asks for them, or what `dig` says), the observation lines, the instalments (one by
/// default), the issue.
inline void emite(TfmManNot *ed, Vista &v, const Digitado &dig = {})
{
    QString &cidadeFaturamento = v.cidadeFaturamento;
    QString &painelObs = v.painelObs;
    QString &numeroProposto = v.numeroProposto;
    QStringList &linhas = v.linhas;
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        QCOMPARE(nt1.objectName(), QString("fmManNt1_NFE"));
        QVERIFY(!nt1.EdCodCf1); // worked out, not shown
        cidadeFaturamento = nt1.pnNomCif->text();
        pnFoto("1_cabecalho");
        if (!dig.transportadora.isEmpty()) {
            QApplication::setActiveWindow(&nt1);
            pnDigita(nt1.EdCodTra, dig.transportadora);
        }
        // What the release did not bring F12 asks for, one question at a time (2001: the
        // carrier's state came with the order, its city not, then the delivery city).
        for (const Pergunta &p : dig.perguntas) {
            Respostas::ok();
            QTest::keyClick(&nt1, Qt::Key_F12);
            QCOMPARE(Respostas::ultima().texto(), p.mensagem);
            auto *caixa = nt1.findChild<QLineEdit *>(p.caixa);
            QVERIFY(caixa);
            QCOMPARE(nt1.focusWidget(), static_cast<QWidget *>(caixa));
            QApplication::setActiveWindow(&nt1);
            pnDigita(caixa, p.codigo);
            const QLabel *municipio = caixa == nt1.EdId_TraCie   ? nt1.pnNomCia
                                      : caixa == nt1.EdId_FinCif ? nt1.pnNomCif
                                                                 : nt1.pnNomCie;
            if (!p.municipio.isEmpty())
                QCOMPARE(municipio->text(), p.municipio);
        }
        pnDigita(nt1.EdEspFat, "caixa");
        for (const auto &[nome, texto] : dig.noPasso) {
            auto *caixa = nt1.findChild<QLineEdit *>(nome);
            QVERIFY2(caixa, qPrintable(nome));
            QApplication::setActiveWindow(&nt1);
            pnDigita(caixa, texto);
        }
        pnFoto("2_cabecalho_preenchido");
        ModalRunner::enqueue([&](QDialog *d2) {
            auto &nt2 = *static_cast<TfmManNt2 *>(d2);
            QCOMPARE(nt2.objectName(), QString("fmManNt2_NFE"));
            for (const auto *m : nt2.linhas())
                linhas << m->toPlainText();
            pnFoto("3_observacoes");
            ModalRunner::enqueue([&](QDialog *d3) {
                auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                QCOMPARE(nt3.objectName(), QString("fmManNt3_NFE"));
                painelObs = nt3.pnObsCli->isVisible() ? nt3.pnObsCli->text() : QString();
                const QString total = nt3.lbTotal->text();
                if (dig.prazos.isEmpty()) {
                    pnLinha(nt3, "30", total, dig.banco);
                } else {
                    // The total shared out in cents, the rest on the last.
                    const qint64 inteiro = centavos(total);
                    const qsizetype n = dig.prazos.size();
                    const qint64 parte = inteiro / n;
                    for (qsizetype i = 0; i < n; ++i)
                        pnLinha(nt3, dig.prazos.at(i), emReais(i + 1 < n ? parte : inteiro - parte * (n - 1)), dig.banco);
                }
                QTest::keyClick(&nt3, Qt::Key_Escape); // leaves the next, empty line
                pnFoto("4_vencimentos");
                QApplication::setActiveWindow(&nt3);
                QTest::keyClick(nt3.grade, Qt::Key_F4);
                QTest::keyClick(nt3.grade, Qt::Key_F5);
                // Slips for the instalment of the collecting bank? Cancela: the issue at once.
                Respostas::cancela();
                ModalRunner::enqueue([&](QDialog *di) {
                    auto &imp = *static_cast<TfmManImp *>(di);
                    QApplication::setActiveWindow(&imp);
                    QCOMPARE(imp.objectName(), QString("fmManImp_NFE"));
                    numeroProposto = imp.EdNroNfs->text();
                    pnFoto("5_emissao");
                    Respostas::sim(); // the postings confirmed
                    QTest::keyClick(&imp, Qt::Key_F12);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
            });
            QTest::keyClick(&nt2, Qt::Key_F12);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);

}

/// Release `numRes` issued from the NF-e list by keys; the editor closed after it.
/// What the header step of the demo's release `numRes` asks and the clerk answers: 2001 the
/// carrier's and the delivery city; 2002 (a final consumer, no carrier) the delivery city; 2003
/// (Rio de Janeiro) the carrier of São Paulo by its code, its state typed (the order's carrier is
/// of a state the NF-e's tables do not have), the delivery city of Rio de Janeiro; 2004 (abroad,
/// no carrier) the city the NF-e names for every place abroad.
inline Digitado digitadoDaLiberacao(int numRes)
{
    Digitado dig;
    const Pergunta entregaSP{QStringLiteral("Código do municipio de entrega não informado."),
                             QStringLiteral("EdId_FinCie"), QStringLiteral("1"),
                             QStringLiteral("SAO PAULO IBGE: 3550308")};
    if (numRes == 2002) {
        dig.perguntas = {entregaSP};
    } else if (numRes == 2004) {
        dig.perguntas = {{entregaSP.mensagem, entregaSP.caixa, QStringLiteral("7"), QStringLiteral("EXTERIOR IBGE: 9999999")}};
    } else if (numRes == 2003) {
        dig.transportadora = QStringLiteral("1");
        dig.perguntas.prepend({QStringLiteral("Campo de preenchimento obrigatório não informado."),
                               QStringLiteral("EdUfeTra"), QStringLiteral("SP"), QString()});
        dig.perguntas.last() = {entregaSP.mensagem, entregaSP.caixa, QStringLiteral("6"),
                                QStringLiteral("RIO DE JANEIRO IBGE: 3304557")};
    }
    return dig;
}

/// A column of company 40's invoice of release `numRes`.
inline QVariant daFatura(int numRes, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatPed where CODEMP = 40 and NUMRES = :r").arg(QLatin1String(coluna)),
        {{QStringLiteral("r"), numRes}}));
}

/// The demo's release `numRes` of company 40 issued from the NF-e list by keys (2002 with the
/// final consumer's indicator), its header step and instalments answered as `dig` says;
/// `desconto`, the note's discount typed by Ctrl+V in the editor first (percent; empty: none);
/// `vista`, when given, gets what the steps showed on the way (the observation lines).
inline bool emiteDaLista(int numRes, const Digitado &dig, const QString &desconto = {}, Vista *vista = nullptr)
{
    std::unique_ptr<TfmManLno> lista;
    TfmManNot *ed = abreEditor(lista, numRes, numRes == 2002 ? 1 : 0);
    if (!ed)
        return false;
    if (!desconto.isEmpty()) {
        digitaDesconto(ed, desconto);
        if (QTest::currentTestFailed())
            return false;
    }
    Vista v;
    emite(ed, v, dig);
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    if (vista)
        *vista = v;
    return !EditorAberto();
}

/// The same, its header step answered as `digitadoDaLiberacao` says.
inline bool emiteDaLista(int numRes, const QString &desconto = {})
{
    return emiteDaLista(numRes, digitadoDaLiberacao(numRes), desconto);
}

/// The note of release `numRes` sent from "Envio da NF-e à SEFAZ" as the clerk does it:
/// when `caixas` says what to type in the NF-e data editor ("Alterar nota fiscal", "Alterar":
/// "VLRFRETE=15,00", the first item's "ITE_VALDESC=20,00"), each box typed in its order, F5 with
/// the boxes of `marcas` and the note's total ticked, F12, "Sim" to the last instalment's
/// adjustment; then the button, "Sim", F12 in the completion dialog, no DANFE. The authorised
/// XML the NF-e program left in `retorno`, as it is stored on the invoice; empty when any of it
/// failed.
inline QByteArray enviaDaLista(int numRes, const QString &retorno, const QStringList &caixas = {},
                               const QStringList &marcas = {}, QString *memo = nullptr)
{
    TfmManLn7_NFE f;
    f.resize(1366, 700);
    f.show();
    QApplication::processEvents();
    const int nro = daFatura(numRes, "NRONFS").toInt();
    if (!f.FatPed->locate(QStringLiteral("NRONFS"), nro))
        return {};
    if (!caixas.isEmpty()) {
        Respostas::responde([](QDialog *d) {
            auto *alterar = d->findChild<QPushButton *>(QStringLiteral("btAlterar"));
            QVERIFY(alterar);
            alterar->click();
        });
        bool salvo = false;
        ModalRunner::enqueue([&](QDialog *d) {
            auto *ed = qobject_cast<TFrmEditNfe *>(d);
            QVERIFY(ed);
            QVERIFY(ed->carregada());
            QWidget *ultima = nullptr;
            if (!caixas.filter(QRegularExpression(QStringLiteral("^ITE_"))).isEmpty())
                ed->GridProd->setCurrentCell(0, 0);
            for (const QString &c : caixas) {
                QWidget *w = ed->campo(c.section(u'=', 0, 0));
                QVERIFY2(w, qPrintable(c));
                w->setFocus();
                if (auto *e = qobject_cast<QLineEdit *>(w))
                    e->selectAll();
                QTest::keyClick(w, Qt::Key_Delete);
                QTest::keyClicks(w, c.section(u'=', 1));
                ultima = w;
            }
            const QStringList ticadas = marcas + QStringList{QStringLiteral("cbTotNot")};
            Respostas::responde([ticadas](QDialog *p) {
                auto *par = qobject_cast<TfrmParEditNFe *>(p);
                QVERIFY(par);
                for (const QString &m : ticadas)
                    par->caixa(m)->setChecked(true);
                par->bOk->click();
            });
            QTest::keyClick(ultima, Qt::Key_F5);
            Respostas::sim(); // the last instalment follows the note's total
            Respostas::ok();  // (what a refusal would say)
            QTest::keyClick(ultima, Qt::Key_F12);
            QVERIFY2(!ed->isVisible(), qPrintable(envio::mostradas()));
            salvo = true;
        });
        QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
        if (!salvo)
            return {};
        Respostas::limpa();
    }
    Respostas::sim(); // "Confirma envio para emissão da NFe ?"
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn1_NFE *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::nao(); // no DANFE
    QTest::mouseClick(f.benviar, Qt::LeftButton);
    if (memo)
        *memo = envio::mostradas() + QLatin1Char('\n') + f.memo_erro->toPlainText();
    if (daFatura(numRes, "ENVNFE").toString() != QLatin1String("Sim")) {
        qWarning("%s | %s", qPrintable(envio::mostradas()), qPrintable(f.memo_erro->toPlainText()));
        return {};
    }
    const QByteArray xml =
        envio::leArquivo(QDir(retorno).filePath(nfe::nomeXmlRetorno(nro, daFatura(numRes, "SEQNFE").toString())));
    if (daFatura(numRes, "ARQNFE").toByteArray() != xml)
        return {};
    return xml;
}

/// The paper road of the demo's release `numRes` of company 1, as the clerk issues it from
/// "Emissão da Nota Fiscal" by keys: F4, Enter through the date and the freight, the operation
/// indicators, the species typed in the first step, the observation lines as offered, one
/// instalment and one bank slip of the whole total at 30 days on bank 237, "Imprime Documento
/// Fiscal ?" Ok, the number proposed, the postings, the print (through the demo LINCOL.TXT to a
/// file) confirmed. The number the issue step showed; 0 when any of it failed.
inline int emitePapelDaLista(int numRes)
{
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    const QString layout = QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"));
    QFile::remove(layout);
    if (!QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")), layout))
        return 0;
    IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Destino"), QStringLiteral("Arquivo"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Arquivo"),
                    QDir(Paths::settingsDir()).filePath(QStringLiteral("nota.prn")));

    auto lista = std::make_unique<TfmManLno>(nullptr, VarianteNota::Papel);
    lista->show();
    if (!lista->PedLib->locate("NUMRES", numRes))
        return 0;
    lista->grLib->setFocus();
    QTest::keyClick(lista->grLib, Qt::Key_F4);
    TfmManNot *ed = EditorAberto();
    if (!ed)
        return 0;
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed))
        QApplication::setActiveWindow(ed);
    QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtFat, Qt::Key_Return);
    if (QApplication::focusWidget() != ed->grPe2)
        return 0;
    RespondeIndicadores(0);
    QString numero;
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        pnDigita(nt1.EdEspFat, QStringLiteral("caixa"));
        ModalRunner::enqueue([&](QDialog *nt2) {
            ModalRunner::enqueue([&](QDialog *d3) {
                auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                pnLinha(nt3, QStringLiteral("30"), nt3.lbTotal->text(), QStringLiteral("237"));
                QTest::keyClick(&nt3, Qt::Key_Escape); // leaves the next, empty line
                ModalRunner::enqueue([&](QDialog *d4) {
                    auto &nt4 = *static_cast<TfmManNt4 *>(d4);
                    pnLinha(nt4, QStringLiteral("30"), nt4.lbTotal->text(), QStringLiteral("237"));
                    QTest::keyClick(&nt4, Qt::Key_Escape);
                    Respostas::ok(); // "Imprime Documento Fiscal ?"
                    ModalRunner::enqueue([&](QDialog *di) {
                        auto &imp = *static_cast<TfmManImp *>(di);
                        QApplication::setActiveWindow(&imp);
                        numero = imp.EdNroNfs->text();
                        Respostas::sim(); // the postings
                        Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
                        Respostas::sim(); // "Nota Impressa Corretamente"
                        QTest::keyClick(&imp, Qt::Key_F12);
                    });
                    QTest::keyClick(nt4.grade, Qt::Key_F12);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
            });
            QTest::keyClick(nt2, Qt::Key_F12);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    return EditorAberto() ? 0 : numero.toInt();
}

} // namespace nfeComercial
