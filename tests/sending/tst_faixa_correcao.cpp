// The item correction strip of the NF-e send lists, for every family that has one (other-type
// notes, returns' entry notes, RMA notes), driven by keys on the real lists: Space on an item
// narrows the list and its counters to that note and opens the strip; Enter walks the boxes and
// the items, writing each; Esc drops the change; unknown tax situations and units, a bad NCM and
// blank required codes are refused on their box; F1 opens the lookups; a failed write keeps the
// item in the strip. The lists' rows and counters follow the restricted company mode, and the
// RMA list offers no contingency command. Each family's notes are inserted here, three items
// each, on the demo's NF-e company 40.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "invoice/ContingenciaDPEC.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "nfe/ContratoNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "rma/RegistroRma.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"

namespace {

/// A family's tables as this test reads them back.
struct Familia
{
    const TipoNota *tipo;
    const char *cabecalho, *itens, *nro, *data;
};

Familia familia(const QString &nome)
{
    if (nome == QLatin1String("outras"))
        return {&tipoOutrasNotas(VarianteNota::NFe), "FatGer", "FatGe2", "NROGE2", "DTEGER"};
    if (nome == QLatin1String("devolucao"))
        return {&EntradaDevolucao::tipo(VarianteNota::NFe), "FatDev", "FatDv2", "NRODV2", "DTERES"};
    return {&tipoEnvioRma(), "CmpNfs", "CmpNf2", "NRONF2", "DTENFS"};
}

/// An other-type note waiting to be sent, number `nro`, with three screws.
void insereOutra(int nro)
{
    const int numGer = 50000 + nro;
    Database::exec(QStringLiteral(
        "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, "
        "ID_FRETE, INTFIN, DESNAT, CODCF1, FLGNFE, ENVNFE, FLGIMP, NRONFS, TOTGE1, TOTGER) "
        "VALUES (40, '2026-12-13', :g, 'Faturado', '10:00:00', '2026-12-13', 'Saida', 401, 'SP', 1, 'OUT5949', 9, 'Nao', "
        "'OUTRAS SAIDAS', '5949', 'Sim', 'Nao', 'Sim', :n, 357, 357)"),
        {{QStringLiteral("g"), numGer}, {QStringLiteral("n"), nro}});
    for (int i = 1; i <= 3; ++i)
        Database::exec(QStringLiteral(
                           "INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, "
                           "DESGE2, CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPGE2, VLUGE2) VALUES (40, '2026-12-13', :g, "
                           ":i, :i, 'A', '001', '0001', '00001', 'PARAFUSO', '5949', '73181500', '0', '00', 'PC', 1, 2)"),
                       {{QStringLiteral("g"), numGer}, {QStringLiteral("i"), i}});
}

/// A return whose entry note `nro` waits to be sent, with three screws back.
void insereDevolucao(int nro)
{
    const int numRes = 50000 + nro;
    Database::exec(QStringLiteral(
        "INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, CODCLI, CODVEN, CODPFA, "
        "TIPPFA, DTEDEV, FLGNOT, FLGNFE, ENVNFE, FLGIMP, DESNAT, CODCF1, INTFIN, TOTGER) "
        "VALUES (40, '2026-12-14', :r, 1, 1, 1, 'Devolvido', :n, 401, 1, 'DEVNF', 'Entrada', '2026-12-14', 'Sim', 'Sim', "
        "'Nao', 'Sim', 'DEVOLUCAO DE VENDA', '1.202', 'Nao', 51)"),
        {{QStringLiteral("r"), numRes}, {QStringLiteral("n"), nro}});
    for (int i = 1; i <= 3; ++i)
        Database::exec(QStringLiteral(
                           "INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, CODCLP, "
                           "CODGRU, CODSUB, CODPRO, DESDV2, CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPDV2, ULTQTD, VLQDV2, "
                           "VLUDV2, TOTDV2) VALUES (40, '2026-12-14', :r, 1, 1, 1, :i, :i, 'A', '001', '0001', '00001', "
                           "'PARAFUSO', '1.202', '73181500', '0', '00', 'PC', 10, 10, 1.7, 1.7, 17)"),
                       {{QStringLiteral("r"), numRes}, {QStringLiteral("i"), i}});
}

/// An RMA note `nro` concluded for its send, with three gears (the database numbers them).
void insereRma(int nro)
{
    const QString tag = QStringLiteral("FAIXA-%1").arg(nro);
    Database::exec(QStringLiteral(
        "INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SEQOPE, SITNFS, DTEFAT, HREFAT, CODTIP, CODFOR, UFENFS, FRTNFS, "
        "CODPFA, TIPPFA, ATUEST, INTFIN, CODUSU, CODCF1, DESNAT, NRONFS, FLGNFE, ENVNFE, IMPNFE) "
        "VALUES (40, '2026-12-10', 0, :t, 'Concluido', '2026-12-10', '15:00:00', 1, 2, 'PR', 'FOB', '6.949', 'Saida', "
        "'Nao', 'Nao', 11, '6949', 'RETORNO DE MERCADORIA', :n, 'Sim', 'Nao', 'Nao')"),
        {{QStringLiteral("t"), tag}, {QStringLiteral("n"), nro}});
    for (int i = 1; i <= 3; ++i)
        Database::exec(QStringLiteral(
                           "INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, SEQNF2, NRONF2, CODEIT, CODCLP, CODGRU, CODSUB, "
                           "CODPRO, DESNF2, OBSNF2, CODUND, QTPNF2, VLUNF2, TOTITE, TOTNF2, CODST1, CODST2, CODCFO, CLSIPI) "
                           "SELECT CODEMP, DTENFS, SEQNFS, 0, 0, CODEMP, '7', '001', '0001', '00001', 'ENGRENAGEM', "
                           "'DEFEITO', 'PC', 1, 10, 10, 10, '0', '00', '6949', '7318.15.00' FROM CmpNfs WHERE SEQOPE = :t"),
                       {{QStringLiteral("t"), tag}});
}

void insere(const QString &nome, int nro)
{
    if (nome == QLatin1String("outras"))
        insereOutra(nro);
    else if (nome == QLatin1String("devolucao"))
        insereDevolucao(nro);
    else
        insereRma(nro);
}

/// A column of item `item` of the family's note `nro`, trimmed.
QString item(const QString &nome, int nro, int item, const char *coluna)
{
    const Familia f = familia(nome);
    return Database::cleaned(
               Database::scalar(QStringLiteral("SELECT i.%1 FROM %2 i JOIN %3 n ON %4 WHERE n.NRONFS = :n AND i.%5 = :i")
                                    .arg(QLatin1String(coluna), QLatin1String(f.itens), QLatin1String(f.cabecalho),
                                         f.tipo->condicaoChave(QStringLiteral("i.")).replace(QLatin1Char(':'),
                                                                                             QStringLiteral("n.")),
                                         QLatin1String(f.nro)),
                                {{QStringLiteral("n"), nro}, {QStringLiteral("i"), item}}))
        .toString()
        .trimmed();
}

void ativa(QWidget *w)
{
    QWidget *janela = w->window();
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        if (!QTest::qWaitForWindowActive(janela))
            QApplication::setActiveWindow(janela);
    }
}

} // namespace

class TestFaixaCorrecao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmManLn7_NFE> m_form;

    TfmManLn7_NFE &abre(const QString &nome)
    {
        const Familia f = familia(nome);
        if (nome == QLatin1String("rma"))
            m_form = std::make_unique<TfmManLnRMA_NFE>(*f.tipo, nullptr);
        else
            m_form = std::make_unique<TfmManLn7_NFE>(*f.tipo, nullptr);
        m_form->resize(1300, 700);
        m_form->show();
        ativa(m_form.get());
        QApplication::processEvents();
        return *m_form;
    }

    /// The list on note `nro`, Space on its first item: the strip open on it.
    TfmManLn7_NFE &abreFaixa(const QString &nome, int nro)
    {
        TfmManLn7_NFE &f = abre(nome);
        if (!f.FatPed->locate(QStringLiteral("NRONFS"), nro))
            qFatal("note %d not listed", nro);
        f.grFatPe2->setFocus();
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        return f;
    }

    /// Enter from the CFOP box through the last box of the strip.
    static void enterAteOFim(FaixaCorrecaoItem &s)
    {
        QList<QLineEdit *> ordem = {s.EdCodCfo, s.EdClsIpi, s.EdCodSt1, s.EdCodSt2, s.EdCodUnd};
        for (QLineEdit *e : {s.Eddespe2, s.Edobspe2})
            if (e)
                ordem << e;
        s.EdCodCfo->setFocus();
        for (QLineEdit *e : ordem) {
            if (!s.isVisible() || s.window()->focusWidget() != e)
                return; // a refusal stopped on its box
            QTest::keyClick(e, Qt::Key_Return);
        }
    }

private slots:
    void initTestCase()
    {
        registraOutrasNotas();
        registraRma();
    }
    void init()
    {
        LimpaGlobais();
        m_db = std::make_unique<TestDatabase>(true);
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        ContextoAtual().flgDel = QStringLiteral("Nao");
        ContextoAtual().seqImp = 0;
        gDireitos = QStringLiteral("SSSSS");
        Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, "
                                      "INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA) VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', "
                                      "'DEV', '1202', '2202', 'Nao', 'Nao', 'Nao', 'Devolucoes', 'Mesmo Estado') "
                                      "MATCHING (CODPFA, TIPPFA)"));
        // The demo's notes waiting to be sent are taken for sent: the lists hold this test's own.
        for (const char *t : {"FatGer", "FatDev", "CmpNfs"})
            Database::exec(QStringLiteral("UPDATE %1 SET ENVNFE = 'Sim' WHERE ENVNFE = 'Nao'").arg(QLatin1String(t)));
    }
    void cleanup()
    {
        m_form.reset();
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void familias_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("outras") << "outras";
        QTest::newRow("devolucao") << "devolucao";
        QTest::newRow("rma") << "rma";
    }

    // Space on the first item of a note among two waiting: the list and its counters hold that
    // note alone; Enter through the boxes writes each item and walks on through the three;
    // after the last the strip closes, the list still on that note alone, until "Localizar
    // nota fiscal" shows both again.
    void caminhaPelosItens_data() { familias_data(); }
    void caminhaPelosItens()
    {
        QFETCH(QString, nome);
        insere(nome, 8861);
        insere(nome, 8862);
        TfmManLn7_NFE &f = abre(nome);
        QCOMPARE(f.FatPed->recordCount(), 2);
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 8862));
        f.grFatPe2->setFocus();
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        FaixaCorrecaoItem &s = *f.pnalterar;
        QVERIFY(s.isVisible());
        QCOMPARE(s.itemAtual(), 1);
        QCOMPARE(f.FatPed->recordCount(), 1);
        QCOMPARE(f.FatPed->value(QStringLiteral("NRONFS")).toInt(), 8862);
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("1 Nota(s)"));
        QVERIFY(!f.batualizar->isEnabled());
        QVERIFY(!f.benviar->isEnabled());
        QCOMPARE(s.EdClsIpi->text().remove(QLatin1Char('.')), QStringLiteral("73181500"));
        QCOMPARE(bool(s.Eddespe2), nome == QLatin1String("rma"));

        s.EdCodCfo->setText(QStringLiteral("5.102"));
        s.EdClsIpi->setText(QStringLiteral("8471.30.12"));
        s.EdCodSt1->setText(QStringLiteral("2"));
        s.EdCodSt2->setText(QStringLiteral("40"));
        s.EdCodUnd->setText(QStringLiteral("un"));
        if (s.Eddespe2) {
            s.Eddespe2->setText(QStringLiteral("ENGRENAGEM REVISADA"));
            s.Edobspe2->setText(QStringLiteral("SEM DEFEITO"));
        }
        enterAteOFim(s);
        QCOMPARE(s.itemAtual(), 2);
        s.EdCodCfo->setText(QStringLiteral("5.910"));
        enterAteOFim(s);
        QCOMPARE(s.itemAtual(), 3);
        enterAteOFim(s);
        QVERIFY(!s.isVisible());
        QVERIFY(f.batualizar->isEnabled());
        QVERIFY(f.benviar->isEnabled());

        for (auto [coluna, esperado] : {std::pair{"CODCFO", "5.102"}, std::pair{"CLSIPI", "8471.30.12"},
                                        std::pair{"CODST1", "2"}, std::pair{"CODST2", "40"}, std::pair{"CODUND", "UN"}})
            QCOMPARE(item(nome, 8862, 1, coluna), QString::fromLatin1(esperado));
        QCOMPARE(item(nome, 8862, 2, "CODCFO"), QStringLiteral("5.910"));
        QCOMPARE(item(nome, 8862, 3, "CODUND"), QStringLiteral("PC"));
        QCOMPARE(item(nome, 8861, 1, "CLSIPI").remove(QLatin1Char('.')), QStringLiteral("73181500"));
        if (nome == QLatin1String("rma")) {
            QCOMPARE(item(nome, 8862, 1, "DESNF2"), QStringLiteral("ENGRENAGEM REVISADA"));
            QCOMPARE(item(nome, 8862, 1, "OBSNF2"), QStringLiteral("SEM DEFEITO"));
            QCOMPARE(item(nome, 8862, 2, "DESNF2"), QStringLiteral("ENGRENAGEM"));
        }

        // Still the one note, until the next search.
        QCOMPARE(f.FatPed->recordCount(), 1);
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("1 Nota(s)"));
        QTest::mouseClick(f.batualizar, Qt::LeftButton);
        QCOMPARE(f.FatPed->recordCount(), 2);
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("2 Nota(s)"));
    }

    // Another desk sets the item's unit while the strip shows it: the clerk's CFOP is written
    // and the other desk's unit kept; a unit changed at both desks is reported, nothing written.
    void outraMesa_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("mesmaColuna");
        for (const char *n : {"outras"}) {
            QTest::addRow("%s: outra coluna", n) << QString::fromLatin1(n) << false;
            QTest::addRow("%s: a mesma coluna", n) << QString::fromLatin1(n) << true;
        }
    }
    void outraMesa()
    {
        QFETCH(QString, nome);
        QFETCH(bool, mesmaColuna);
        insere(nome, 8867);
        TfmManLn7_NFE &f = abreFaixa(nome, 8867);
        FaixaCorrecaoItem &s = *f.pnalterar;
        QCOMPARE(s.itemAtual(), 1);
        const Familia fam = familia(nome);
        Database::exec(QStringLiteral("UPDATE %1 i SET i.CODUND = 'CX' WHERE i.%2 = 1 AND EXISTS (SELECT 1 FROM %3 n "
                                      "WHERE n.NRONFS = 8867 AND %4)")
                           .arg(QLatin1String(fam.itens), QLatin1String(fam.nro), QLatin1String(fam.cabecalho),
                                fam.tipo->condicaoChave(QStringLiteral("i.")).replace(QLatin1Char(':'), QStringLiteral("n."))));
        s.EdCodCfo->setText(QStringLiteral("5.910"));
        if (mesmaColuna) {
            s.EdCodUnd->setText(QStringLiteral("KG"));
            // The conflict reaches the application's handler (a warning where the test installs none).
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("alterado por outro")));
        }
        enterAteOFim(s);
        QCOMPARE(item(nome, 8867, 1, "CODUND"), QStringLiteral("CX"));
        QCOMPARE(item(nome, 8867, 1, "CODCFO") == QLatin1String("5.910"), !mesmaColuna);
        QCOMPARE(s.isVisible() && s.itemAtual() == 1, mesmaColuna);
    }

    // Esc drops the change of the item; the list stays on the note until the next search.
    void escDescarta_data() { familias_data(); }
    void escDescarta()
    {
        QFETCH(QString, nome);
        insere(nome, 8863);
        insere(nome, 8864);
        TfmManLn7_NFE &f = abreFaixa(nome, 8863);
        FaixaCorrecaoItem &s = *f.pnalterar;
        QCOMPARE(s.itemAtual(), 1);
        s.EdCodCfo->setText(QStringLiteral("6.102"));
        s.EdCodUnd->setText(QStringLiteral("KG"));
        QTest::keyClick(s.EdCodCfo, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
        QVERIFY(f.isVisible());
        QVERIFY(f.batualizar->isEnabled());
        QVERIFY(f.benviar->isEnabled());
        QCOMPARE(item(nome, 8863, 1, "CODUND"), QStringLiteral("PC"));
        QVERIFY(item(nome, 8863, 1, "CODCFO") != QLatin1String("6.102"));
        QCOMPARE(f.FatPed->recordCount(), 1);
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("1 Nota(s)"));
        f.EdPsqNroNfs->setFocus();
        QTest::keyClick(f.EdPsqNroNfs, Qt::Key_Return);
        QCOMPARE(f.FatPed->recordCount(), 2);
    }

    // What the strip refuses, on which box, with nothing written and the strip on its item.
    void recusas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        const QString obrigatorio = QStringLiteral("Campo de preenchimento obrigatório não informado.");
        const QString situacao = QStringLiteral("Situação tributária informada não localizada.");
        const QString unidade = QStringLiteral("Unidade de medida informada não localizada.");
        const QString ncm = QStringLiteral("Conteudo invalido.");
        for (const char *n : {"outras", "devolucao", "rma"}) {
            const QString nome = QString::fromLatin1(n);
            auto linha = [&](const char *caso) -> QTestData & { return QTest::newRow(qPrintable(nome + QLatin1Char(' ') + QLatin1String(caso))); };
            linha("ncm de seis digitos") << nome << "EdClsIpi" << "8471.30" << ncm;
            linha("ncm de digitos iguais") << nome << "EdClsIpi" << "1111.11.11" << ncm;
            linha("st1 desconhecida") << nome << "EdCodSt1" << "9" << situacao;
            linha("st2 desconhecida") << nome << "EdCodSt2" << "99" << situacao;
            linha("unidade desconhecida") << nome << "EdCodUnd" << "XYZ" << unidade;
            linha("cfop vazio") << nome << "EdCodCfo" << "" << obrigatorio;
            linha("st1 vazia") << nome << "EdCodSt1" << "" << obrigatorio;
            linha("st2 vazia") << nome << "EdCodSt2" << "" << obrigatorio;
            linha("unidade vazia") << nome << "EdCodUnd" << "" << obrigatorio;
        }
        // The RMA notes require the NCM; the other families let a blank one pass.
        QTest::newRow("rma ncm vazio") << "rma" << "EdClsIpi" << "" << obrigatorio;
    }
    void recusas()
    {
        QFETCH(QString, nome);
        QFETCH(QString, caixa);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        insere(nome, 8865);
        TfmManLn7_NFE &f = abreFaixa(nome, 8865);
        FaixaCorrecaoItem &s = *f.pnalterar;
        QCOMPARE(s.itemAtual(), 1);
        s.EdCodCfo->setText(QStringLiteral("5.102"));
        auto *e = s.findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        e->setText(valor);
        Respostas::ok();
        enterAteOFim(s);
        QVERIFY2(Respostas::ultima().texto().startsWith(mensagem), qPrintable(Respostas::ultima().texto()));
        QVERIFY(s.isVisible());
        QCOMPARE(s.itemAtual(), 1);
        QCOMPARE(f.focusWidget(), e);
        QVERIFY(item(nome, 8865, 1, "CODCFO") != QLatin1String("5.102"));
    }

    // A blank NCM passes where the family does not require it.
    void ncmVazioPassa_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::newRow("outras") << "outras";
        QTest::newRow("devolucao") << "devolucao";
    }
    void ncmVazioPassa()
    {
        QFETCH(QString, nome);
        insere(nome, 8866);
        TfmManLn7_NFE &f = abreFaixa(nome, 8866);
        FaixaCorrecaoItem &s = *f.pnalterar;
        s.EdClsIpi->clear();
        enterAteOFim(s);
        QCOMPARE(s.itemAtual(), 2);
        QCOMPARE(item(nome, 8866, 1, "CLSIPI"), QString());
    }

    // Leaving a code box by Tab with an unknown code is refused on that box at once.
    void tabConfereCodigo_data() { familias_data(); }
    void tabConfereCodigo()
    {
        QFETCH(QString, nome);
        insere(nome, 8867);
        TfmManLn7_NFE &f = abreFaixa(nome, 8867);
        FaixaCorrecaoItem &s = *f.pnalterar;
        s.EdCodUnd->setFocus();
        s.EdCodUnd->setText(QStringLiteral("ZZ"));
        Respostas::ok();
        QTest::keyClick(s.EdCodUnd, Qt::Key_Tab);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Unidade de medida informada não localizada."));
        QCOMPARE(f.focusWidget(), s.EdCodUnd);
        QVERIFY(s.isVisible());
    }

    // F1 in the tax situation and unit boxes opens their lookups; the chosen code fills the
    // box; entering those boxes shows "F1-Iniciais" until the note changes.
    void pesquisas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("codigo");
        for (const char *n : {"outras", "devolucao", "rma"}) {
            const QString nome = QString::fromLatin1(n);
            QTest::newRow(qPrintable(nome + " st1")) << nome << "EdCodSt1" << "CODST1" << "1";
            QTest::newRow(qPrintable(nome + " st2")) << nome << "EdCodSt2" << "CODST2" << "41";
            QTest::newRow(qPrintable(nome + " unidade")) << nome << "EdCodUnd" << "CODUND" << "KG";
        }
    }
    void pesquisas()
    {
        QFETCH(QString, nome);
        QFETCH(QString, caixa);
        QFETCH(QString, coluna);
        QFETCH(QString, codigo);
        insere(nome, 8868);
        insere(nome, 8869);
        TfmManLn7_NFE &f = abreFaixa(nome, 8868);
        FaixaCorrecaoItem &s = *f.pnalterar;
        auto *e = s.findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        QVERIFY(f.Label4->text() != QLatin1String("F1-Iniciais"));
        e->setFocus();
        QCOMPARE(f.Label4->text(), QStringLiteral("F1-Iniciais"));
        bool aberta = false;
        ModalRunner::enqueue([&](QDialog *d) {
            auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
            QVERIFY(p);
            aberta = true;
            QVERIFY(p->consulta->locate(coluna, codigo));
            QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
        });
        QTest::keyClick(e, Qt::Key_F1);
        QVERIFY(aberta);
        QCOMPARE(e->text(), codigo);
        QCOMPARE(f.focusWidget(), e);
        // The choice is written with the item.
        enterAteOFim(s);
        QCOMPARE(s.itemAtual(), 2);
        QCOMPARE(item(nome, 8868, 1, qPrintable(coluna)), codigo);
        // The note changes after the search: the e-mail line comes back.
        QTest::keyClick(s.EdCodCfo, Qt::Key_Escape);
        QTest::mouseClick(f.batualizar, Qt::LeftButton);
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 8869));
        QVERIFY(f.Label4->text() != QLatin1String("F1-Iniciais"));
    }

    // A write the database refuses: rolled back, the error shown, the item still in the strip
    // as typed with the focus on its CFOP, nothing written.
    void gravacaoRecusada_data() { familias_data(); }
    void gravacaoRecusada()
    {
        QFETCH(QString, nome);
        insere(nome, 8870);
        const Familia fa = familia(nome);
        Database::runScript(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER TESTE_FAIXA FOR %1 ACTIVE BEFORE UPDATE POSITION 50 AS "
                                           "BEGIN IF (NEW.CODCFO = '9.999') THEN EXCEPTION E_MENSAGEM "
                                           "'##CFOP recusado no teste.##'; END^\nSET TERM ; ^\n")
                                .arg(QLatin1String(fa.itens)));
        TfmManLn7_NFE &f = abreFaixa(nome, 8870);
        FaixaCorrecaoItem &s = *f.pnalterar;
        s.EdCodCfo->setText(QStringLiteral("9.999"));
        s.EdCodUnd->setText(QStringLiteral("KG"));
        // The error reaches the application's handler (a warning where the test installs none).
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CFOP recusado no teste")));
        enterAteOFim(s);
        QVERIFY(s.isVisible());
        QCOMPARE(s.itemAtual(), 1);
        QCOMPARE(f.focusWidget(), s.EdCodCfo);
        QCOMPARE(s.EdCodUnd->text(), QStringLiteral("KG"));
        QCOMPARE(item(nome, 8870, 1, "CODUND"), QStringLiteral("PC"));
        // Corrected, it goes through.
        s.EdCodCfo->setText(QStringLiteral("5.102"));
        enterAteOFim(s);
        QCOMPARE(s.itemAtual(), 2);
        QCOMPARE(item(nome, 8870, 1, "CODUND"), QStringLiteral("KG"));
    }

    // The restricted company mode: a login restricted to another company sees none of the
    // notes and the counters say so; restricted to the notes' company, it sees them.
    void modoRestrito_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("notas");
        QTest::addColumn<QString>("quantidade");
        for (const char *n : {"outras", "devolucao", "rma"}) {
            const QString nome = QString::fromLatin1(n);
            QTest::newRow(qPrintable(nome + " de outra empresa")) << nome << 41 << 0 << "0 Nota(s)";
            QTest::newRow(qPrintable(nome + " da empresa")) << nome << 40 << 2 << "2 Nota(s)";
        }
    }
    void modoRestrito()
    {
        QFETCH(QString, nome);
        QFETCH(int, empresa);
        QFETCH(int, notas);
        QFETCH(QString, quantidade);
        insere(nome, 8871);
        insere(nome, 8872);
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = empresa;
        TfmManLn7_NFE &f = abre(nome);
        // The RMA list counts when an item edit starts; the search counts for every family.
        f.batualizarClick();
        QCOMPARE(f.FatPed->recordCount(), notas);
        QCOMPARE(f.pnQtdReg->text(), quantidade);
        if (notas == 0)
            QCOMPARE(f.pnTotReg->text(), QStringLiteral("0,00 "));
        else
            QVERIFY(f.pnTotReg->text() != QLatin1String("0,00 "));
        f.EdPsqNroNfs->setText(QStringLiteral("8871"));
        f.batualizarClick();
        QCOMPARE(f.FatPed->recordCount(), notas / 2);
    }

    // The RMA list only sends: no contingency command shows, not while the desk works in
    // contingency nor for a note issued in it.
    void rmaSemContingencia()
    {
        insereRma(8873);
        Database::exec(QStringLiteral("UPDATE CmpNfs SET ENVDPEC = 'S' WHERE NRONFS = 8873"));
        IniFile(ArquivoConfigNFe()).writeString(nfe::kSecaoNFe, QString::fromLatin1(ContingenciaDPEC::kChave),
                                                QStringLiteral("Sim"));
        TfmManLn7_NFE &f = abre(QStringLiteral("rma"));
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 8873));
        QApplication::processEvents();
        for (QPushButton *b : {f.ContDPOEC, f.DPECSEFAZ, f.btnImprimeDPEC, f.AlteraNFe, f.bDisponibilidade})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
        QVERIFY(f.benviar->isVisible());
    }
};

QTEST_MAIN(TestFaixaCorrecao)
#include "tst_faixa_correcao.moc"
