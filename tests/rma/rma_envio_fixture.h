#pragma once

// An RMA note waiting for the send road: company 2 of the packing-list world (romaneio_fixture.h)
// set up to issue NF-e, a packing list typed in its editor and issued by the note wizard as a
// clerk does it by keys, the note's columns read back and the completion dialog confirmed.

#include <memory>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "nfe/ContratoNFe.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/Romaneio.h"
#include "rma/TfmManIro.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRo2.h"
#include "rma/TfmManRo3.h"
#include "rma/TfmManRo4.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRom.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "rma/RegistroRma.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"
#include "Teclado.h"

namespace rmaEnvio {

/// Company 2 of the packing-list world issues NF-e from São Paulo; supplier 1 (Campinas) gets
/// the goods back; the RMA profile carries its IPI, PIS and COFINS situations, its IPI rule
/// names the items' NCM class; the clerks' group 2 has the packing-list lists' rights.
inline constexpr char kEnvio[] = R"sql(
UPDATE GerEmp SET TENEMP = 'Rua', ENDEMP = 'das Flores', NUMEMP = '100', BAIEMP = 'Centro', CEPEMP = '01001000',
       INSEMP = '110042490114', FONEMP = '1133334444', ID_FINUFE = 35, ID_FINCIE = 1, ID_FINPAI = 1058 WHERE CODEMP = 2;
INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (35, 'SP', 'SAO PAULO');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (1, 35, 'SAO PAULO', '3550308');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (2, 35, 'CAMPINAS', '3509502');
INSERT INTO FinPai (ID_FINPAI, NOMPAI) VALUES (1058, 'BRASIL');
UPDATE FinFor SET CGCFOR = '56789012000100', INSFOR = '123456789012', CEPFOR = '13010000',
       EMAFOR = 'rma@paulistapecas.com.br', ID_FINPAI = 1058 WHERE CODFOR = 1;
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP, ID_ESTSIP) VALUES ('50', 'Saida tributada', 'Saida', 50);
INSERT INTO EstPis (SIGNFE, NOMPIS, ID_ESTPIS) VALUES ('01', 'Tributavel', 1);
INSERT INTO EstCof (SIGNFE, NOMCOF, ID_ESTCOF) VALUES ('01', 'Tributavel', 1);
UPDATE EstPfa SET ID_ESTSIP = 50, ID_ESTPIS = 1, ID_ESTCOF = 1 WHERE CODPFA = '5.949' AND TIPPFA = 'Saida';
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 30, 12, 'Nao');
UPDATE EstIpi SET CLSIPI = '84834010' WHERE CODIPI = 'IPI5';
INSERT INTO GerGUs (CODGUS, NOMGUS) VALUES (2, 'COMPRAS');
INSERT INTO GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) VALUES ('FAT020501', 'FAT', 'Emissão de romaneio', 1, 'FAT');
INSERT INTO GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) VALUES ('FAT020502', 'FAT', 'Emissão de nota fiscal', 2, 'FAT');
INSERT INTO GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) VALUES (2, 'FAT020501', 'FAT', '8-Livre', 'N');
INSERT INTO GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) VALUES (2, 'FAT020502', 'FAT', '8-Livre', 'N');
)sql";

/// The road typed in the editor to a supplier in another state: the ICMS rule of its profile
/// names the situation; supplier 2 is in Belo Horizonte (MG), its profile "6.949" carries the
/// same situations as "5.949".
inline constexpr char kOutroEstado[] = R"sql(
UPDATE EstIcm SET CODST2 = '00' WHERE CODICM = 'ICM12';
INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (31, 'MG', 'MINAS GERAIS');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3, 31, 'BELO HORIZONTE', '3106200');
UPDATE FinFor SET CGCFOR = '17262213000194', INSFOR = '0623079040081', TENFOR = 'Av', ENDFOR = 'Amazonas',
       NUMFOR = '500', BAIFOR = 'Centro', CIDFOR = 'Belo Horizonte', CEPFOR = '30180001',
       EMAFOR = 'rma@mineiraaco.com.br', ID_FINPAI = 1058 WHERE CODFOR = 2;
UPDATE EstPfa SET ID_ESTSIP = 50, ID_ESTPIS = 1, ID_ESTCOF = 1 WHERE CODPFA = '6.949' AND TIPPFA = 'Saida';
)sql";

using teclado::ativa;

inline void tecla(QWidget *w, int t) { QTest::keyClick(ativa(w), Qt::Key(t)); }

inline void digita(QWidget *w, const QString &texto)
{
    QTest::keyClick(ativa(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

inline QVariant nota(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from CmpNfs where CodEmp = 2 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// The RMA completion dialog: the nature of the operation typed when given, then F12.
inline void completa(const QString &natureza = {})
{
    ModalRunner::enqueue([natureza](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QCOMPARE(c->objectName(), QString("fmManNF1R_NFE"));
        if (!natureza.isEmpty()) {
            c->EdDesNat->setFocus();
            digita(c->EdDesNat, natureza);
        }
        QTest::keyClick(d, Qt::Key_F12);
    });
}

/// One item as the clerk types it in the packing-list editor: its four codes and quantity, and
/// its unit price, IPI and ICMS rates where given (an empty one is left as the editor offers it).
struct ItemDigitado
{
    QString clp, gru, sub, pro, qtd;
    QString vlu = {}, ipi = {}, icm = {};
};

/// What the clerk types in the note wizard's second step: the CFOP as the clerk knows it (the
/// database turns it to the supplier's state), the nature, the freight, insurance and other
/// expenses, the carrier; an empty text is left as the step shows it.
struct PassoCabecalho
{
    QString transportadora;
    QString cfop = QStringLiteral("5949");
    QString natureza = QStringLiteral("RETORNO PARA CONSERTO");
    QString frete;
    QString seguro = {}, outras = {};
    /// A freight typed first and saved by F12, the third step left by Esc back to this one,
    /// before the rest is typed; empty: none.
    QString freteAntes = {};
};

/// "RMA" > "Emissão de romaneio" as a clerk of group 2 (the lists' rights) opens it: the
/// packing-list list, whose F4 and F3 open the packing-list editor.
inline TfmManRom *abreRomaneios()
{
    ContextoAtual().codGUs = 2;
    TfmManRom::defineEditor({});
    auto *lista = new TfmManRom;
    lista->show();
    ativa(lista);
    return lista;
}

/// The packing-list list open (abreRomaneios), as the clerk does it there: F4 opens the editor
/// on a new packing list; the header typed (region 1, one that leads to a fiscal note, the
/// logged company, today, the supplier, the freight as offered, the profile), each item typed up
/// to its ICMS rate, the new empty item dropped by Esc. `k` gets the packing list's key; what
/// went otherwise than the clerk expects is returned (empty when everything went as typed). The
/// world gives the logged company the items' stock.
inline QString digitaNovoRomaneio(TfmManRom &lista, const QString &fornecedor, const QString &perfil,
                                  const QList<ItemDigitado> &itens, Romaneio::Chave &k)
{
    const auto enter = [](QWidget *w) { tecla(w, Qt::Key_Return); };
    tecla(&lista, Qt::Key_F4);
    QPointer<TfmManRo1> ed = qobject_cast<TfmManRo1 *>(TfmManRom::editorAberto());
    if (!ed)
        return QStringLiteral("o editor do romaneio não abriu");
    digita(ed->EdCodTip, QStringLiteral("1"));
    enter(ed->EdCodTip);
    enter(ed->EdCodEmp);
    enter(ed->EdDteFat);
    digita(ed->EdCodFor, fornecedor);
    enter(ed->EdCodFor);
    enter(ed->EdFrtNfs);
    digita(ed->EdCodPfa, perfil);
    enter(ed->EdCodPfa);
    k = ed->chave();
    if (!k.valida())
        return QStringLiteral("o cabeçalho não foi gravado: ") + Respostas::ultima().texto();
    for (int n = 0; n < itens.size(); ++n) {
        if (QApplication::focusWidget() != ed->EdCodClp)
            return QStringLiteral("item %1: o foco não está na classe (%2)")
                .arg(n + 1)
                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nenhum"));
        const ItemDigitado &i = itens.at(n);
        const QList<std::pair<QWidget *, QString>> caixas{
            {ed->EdCodClp, i.clp}, {ed->EdCodGru, i.gru}, {ed->EdCodSub, i.sub}, {ed->EdCodPro, i.pro}, {ed->EdQtpNf2, i.qtd}};
        for (const auto &[caixa, texto] : caixas) {
            digita(caixa, texto);
            enter(caixa);
        }
        for (const auto &[caixa, texto] : {std::pair<QWidget *, QString>{ed->EdVluNf2, i.vlu}, {ed->EdIpiNf2, i.ipi},
                                           {ed->EdIcmNf2, i.icm}}) {
            if (!texto.isEmpty())
                digita(caixa, texto);
            enter(caixa);
        }
    }
    const QVariantMap p{{QStringLiteral("e"), k.codEmp}, {QStringLiteral("d"), k.dteNfs}, {QStringLiteral("s"), k.seqNfs}};
    const int gravados =
        Database::scalar(QStringLiteral("select count(*) from CmpNf2 where CodEmp = :e and DteNfs = :d and SeqNfs = :s"), p).toInt();
    if (gravados != itens.size())
        return QStringLiteral("%1 itens gravados de %2: %3").arg(gravados).arg(itens.size()).arg(Respostas::ultima().texto());
    tecla(QApplication::focusWidget(), Qt::Key_Escape); // the new empty item is dropped
    if (QApplication::focusWidget() != ed->grNf2)
        return QStringLiteral("o item vazio não foi largado pelo Esc");
    return {};
}

/// The packing list's totals corrected in the editor, on its items (digitaNovoRomaneio): F5 opens
/// them, each given by its column ("TOTFRT") typed with its text and left by Enter, then the
/// items again. What went otherwise is returned (empty when nothing did).
inline QString digitaTotaisNoEditor(const QList<std::pair<QString, QString>> &totais)
{
    QPointer<TfmManRo1> ed = qobject_cast<TfmManRo1 *>(TfmManRom::editorAberto());
    if (!ed)
        return QStringLiteral("o editor do romaneio não está aberto");
    tecla(ed->grNf2, Qt::Key_F5);
    for (const auto &[coluna, texto] : totais) {
        QWidget *caixa = nullptr;
        for (QWidget *w : ed->edTotais)
            if (FieldBinding *b = FieldBinding::of(w); b && b->fieldName().compare(coluna, Qt::CaseInsensitive) == 0)
                caixa = w;
        if (!caixa || !caixa->isEnabled())
            return QStringLiteral("o total %1 não está aberto").arg(coluna);
        caixa->setFocus();
        digita(caixa, texto);
        tecla(caixa, Qt::Key_Return);
    }
    ed->grNf2->setFocus();
    QApplication::processEvents();
    if (ed->edTotais.first()->isVisible())
        return QStringLiteral("os totais não foram gravados: ") + Respostas::ultima().texto();
    return {};
}

/// F12 on the items of the packing list the editor holds, "Confirmar Documento Fiscal ?"
/// answered "Sim": it waits for its note, and the editor offers the next packing list. What went
/// otherwise is returned (empty when nothing did).
inline QString confirmaParaNota(const Romaneio::Chave &k)
{
    QPointer<TfmManRo1> ed = qobject_cast<TfmManRo1 *>(TfmManRom::editorAberto());
    if (!ed)
        return QStringLiteral("o editor do romaneio não está aberto");
    Respostas::sim(); // "Confirmar Documento Fiscal ?"
    tecla(ed->grNf2, Qt::Key_F12);
    if (Respostas::ultima().texto() != QLatin1String("Confirmar Documento Fiscal ?"))
        return QStringLiteral("perguntado: ") + Respostas::ultima().texto();
    const QString situacao =
        Database::scalar(QStringLiteral("select SitNfs from CmpNfs where CodEmp = :e and DteNfs = :d and SeqNfs = :s"),
                         {{QStringLiteral("e"), k.codEmp}, {QStringLiteral("d"), k.dteNfs}, {QStringLiteral("s"), k.seqNfs}})
            .toString();
    if (situacao != Romaneio::AguardandoNota)
        return QStringLiteral("situação do romaneio: ") + situacao;
    if (ed->focusWidget() != ed->EdCodTip) // the next packing list's region
        return QStringLiteral("o editor não passou ao próximo romaneio");
    return {};
}

/// The editor the list opened, on the next packing list it offers, left by Esc and its abandon
/// confirmed; it closes (and is deleted: outside the main window nothing else deletes it). What
/// went otherwise is returned.
inline QString abandonaEditor()
{
    QPointer<TfmManRo1> ed = qobject_cast<TfmManRo1 *>(TfmManRom::editorAberto());
    if (!ed)
        return QStringLiteral("o editor do romaneio não está aberto");
    Respostas::sim(); // "Deseja Realmente Abandonar a Nota ?"
    tecla(ed->EdCodTip, Qt::Key_Escape);
    const QString perguntado = Respostas::ultima().texto();
    for (int espera = 0; ed && ed->isVisible() && espera < 500; ++espera)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool fechado = !ed || !ed->isVisible();
    delete ed;
    if (perguntado != QLatin1String("Deseja Realmente Abandonar a Nota ?"))
        return QStringLiteral("perguntado: ") + perguntado;
    return fechado ? QString() : QStringLiteral("o editor não fechou");
}

/// A packing list typed (digitaNovoRomaneio) and confirmed for its note (confirmaParaNota).
inline void confirmaRomaneio(TfmManRom &lista, const QString &fornecedor, const QString &perfil,
                             const QList<ItemDigitado> &itens, Romaneio::Chave &k)
{
    const QString digitado = digitaNovoRomaneio(lista, fornecedor, perfil, itens, k);
    QVERIFY2(digitado.isEmpty(), qPrintable(digitado));
    const QString confirmado = confirmaParaNota(k);
    QVERIFY2(confirmado.isEmpty(), qPrintable(confirmado));
}

/// The editor closed (abandonaEditor).
inline void fechaEditor()
{
    const QString fechado = abandonaEditor();
    QVERIFY2(fechado.isEmpty(), qPrintable(fechado));
}

/// A packing list confirmed for its note (confirmaRomaneio), then the editor closed.
inline void digitaRomaneio(TfmManRom &lista, const QString &fornecedor, const QString &perfil,
                           const QList<ItemDigitado> &itens, Romaneio::Chave &k)
{
    confirmaRomaneio(lista, fornecedor, perfil, itens, k);
    if (!QTest::currentTestFailed())
        fechaEditor();
}

/// "RMA" > "Emissão de nota fiscal" as the clerk does it: the waiting list, F4 on packing list
/// `k` runs the note's steps: step 2 as `c` says, the remark lines as offered, the issue with
/// its postings (`impressa`: a paper note, printed and its print confirmed). `numero` gets the
/// note number the issue step shows. `totais`: the note's totals the clerk types first in step
/// 1's panel (F5), each by its column ("TOTFRT") with its text, each box left by Enter.
inline void emiteNota(const Romaneio::Chave &k, const PassoCabecalho &c, QString &numero, bool impressa = false,
                      const QList<std::pair<QString, QString>> &totais = {})
{
    QPointer<TfmManLro> lista = new TfmManLro;
    lista->show();
    ativa(lista);
    lista->bAtualizarClick();
    QVERIFY(lista->CmpNfs->locate(QStringLiteral("SEQNFS"), k.seqNfs));
    tecla(lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    if (!totais.isEmpty()) {
        tecla(p1->grNf2, Qt::Key_F5);
        for (const auto &[coluna, texto] : totais) {
            QWidget *caixa = nullptr;
            for (QWidget *w : p1->EdTotais)
                if (FieldBinding *b = FieldBinding::of(w); b && b->fieldName().compare(coluna, Qt::CaseInsensitive) == 0)
                    caixa = w;
            QVERIFY2(caixa && caixa->isEnabled(), qPrintable(coluna));
            caixa->setFocus();
            digita(caixa, texto);
            tecla(caixa, Qt::Key_Return);
        }
        p1->grNf2->setFocus();
    }
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p2 = qobject_cast<TfmManRo3 *>(d);
        QVERIFY(p2);
        const auto digitaCaixas = [&](const QString &frete) {
            const QList<std::pair<QWidget *, QString>> caixas{
                {p2->EdCodCf1, c.cfop},   {p2->EdDesNat, c.natureza}, {p2->EdTotFrt, frete},
                {p2->EdTotSeg, c.seguro}, {p2->EdTotDes, c.outras},   {p2->EdNomTra, c.transportadora}};
            for (const auto &[caixa, texto] : caixas) {
                if (texto.isEmpty())
                    continue;
                caixa->setFocus();
                digita(caixa, texto);
            }
        };
        if (!c.freteAntes.isEmpty()) {
            digitaCaixas(c.freteAntes);
            ModalRunner::enqueue([](QDialog *d3) {
                QVERIFY(qobject_cast<TfmManRo4 *>(d3));
                tecla(d3, Qt::Key_Escape);
            });
            tecla(p2, Qt::Key_F12);
            QVERIFY(p2->isVisible());
        }
        digitaCaixas(c.frete);
        ModalRunner::enqueue([&](QDialog *d3) {
            auto *p3 = qobject_cast<TfmManRo4 *>(d3);
            QVERIFY(p3);
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                QVERIFY(p4);
                numero = p4->EdNroNfs->text();
                Respostas::sim(); // the postings
                if (impressa) {
                    Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
                    Respostas::sim(); // "Nota Impressa Corretamente"
                }
                tecla(p4, Qt::Key_F12);
            });
            tecla(p3, Qt::Key_F12);
        });
        tecla(p2, Qt::Key_F12);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QTRY_VERIFY(!TfmManLro::passoAberto());
    delete lista;
}

/// Company 2's stock of the two items the send's packing list returns (some of it in the RMA
/// stock), for the worlds that do not bring their own.
inline constexpr char kEstoqueEnvio[] = R"sql(
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (2, '7', '010', '0001', '00001', 50, 12.5);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA, CODTAM, CODCOR) VALUES (2, '7', '010', '0001', '00001', 50, 1, 'UN', 'UN');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (2, '7', '010', '0001', '00003', 9, 3);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA, CODTAM, CODCOR) VALUES (2, '7', '010', '0001', '00003', 5, 4, 'UN', 'UN');
)sql";

/// A packing list of company 2 for supplier 1 with profile "5.949" (which posts stock: the
/// issue takes the goods out of company 2's stock, its cancellation puts them back), two of
/// each of items 00001 and 00003, typed in the editor and issued by the note wizard with the
/// carrier the clerk types (and the freight, when given, in the wizard's second step), as a
/// clerk does it by keys; its note number is 1 and it waits for the send.
inline void emitePeloAssistente(const QString &transportadora, const QString &frete = {})
{
    QPointer<TfmManRom> romaneios = abreRomaneios();
    Romaneio::Chave k;
    digitaRomaneio(*romaneios, QStringLiteral("1"), QStringLiteral("5.949"),
                   {{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "2"}}, k);
    delete romaneios;
    if (QTest::currentTestFailed())
        return;
    QString numero;
    PassoCabecalho passo{transportadora};
    passo.frete = frete;
    emiteNota(k, passo, numero);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(numero, QString("1"));
    QCOMPARE(nota(1, "SITNFS").toString(), QString("Concluido"));
    QCOMPARE(nota(1, "FLGNFE").toString(), QString("Sim"));
    QCOMPARE(nota(1, "ENVNFE").toString(), QString("Nao"));
}

/// "RMA" > "Envio da NF-e à SEFAZ" as the clerk does it on company 2's note `nro` waiting
/// there: "Enviar nota fiscal", "Sim" to the send, the completion dialog with the nature typed
/// (completa), no DANFE. The NF-e program named in the settings authorises it: sent.
inline void enviaPelaLista(int nro, const QString &natureza)
{
    auto lista = std::make_unique<TfmManLnRMA_NFE>(tipoEnvioRma(), nullptr);
    lista->resize(1200, 700);
    lista->show();
    QApplication::processEvents();
    QVERIFY(lista->FatPed->locate(QStringLiteral("NRONFS"), nro));
    Respostas::sim(); // "Confirma envio"
    completa(natureza);
    Respostas::nao(); // no DANFE
    QTest::mouseClick(lista->benviar, Qt::LeftButton);
    QStringList vistas;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        vistas << m.texto();
    QVERIFY2(nota(nro, "ENVNFE").toString() == QLatin1String("Sim"),
             qPrintable(vistas.join(QStringLiteral(" | ")) + lista->memo_erro->toPlainText()));
}

/// The packing-list world's note as company 2's clerk (ROMANA) makes it: issued by the wizard
/// (emitePeloAssistente, with the carrier and freight given) and sent from the RMA send list
/// under "DEVOLUCAO AO FORNECEDOR"; note 1, authorised. Its authorised XML, read from the NF-e
/// program's folder of replies `retorno`; none when a step failed.
inline QByteArray emiteEEnviaNota1(const QString &retorno, const QString &transportadora = QStringLiteral("TRANSPORTES RAPIDOS"),
                                   const QString &frete = {})
{
    ContextoAtual().codEmp = 2;
    ContextoAtual().logUsu = QStringLiteral("ROMANA");
    emitePeloAssistente(transportadora, frete);
    if (QTest::currentTestFailed())
        return {};
    enviaPelaLista(1, QStringLiteral("DEVOLUCAO AO FORNECEDOR"));
    if (QTest::currentTestFailed())
        return {};
    QFile f(QDir(retorno).filePath(nfe::nomeXmlRetorno(1, nota(1, "SEQNFE").toString())));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The ICMS situations the send list's item strip may be given (registered codes only), and the
/// products' unit.
inline constexpr char kSituacoesIcms[] = R"sql(
UPDATE OR INSERT INTO EstSt1 (CODST1, NOMST1) VALUES ('0', 'NACIONAL') MATCHING (CODST1);
UPDATE OR INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('00', 'TRIBUTADA INTEGRALMENTE') MATCHING (CODST2);
UPDATE OR INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('40', 'ISENTA') MATCHING (CODST2);
UPDATE OR INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('41', 'NAO TRIBUTADA') MATCHING (CODST2);
UPDATE OR INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('50', 'SUSPENSAO') MATCHING (CODST2);
UPDATE OR INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('PC', 'PECA') MATCHING (CODUND);
)sql";

/// "RMA" > "Envio da NF-e à SEFAZ" on company 2's note `nro`, its items corrected in the list's
/// strip by keys (Space on the items): each item's ICMS situation typed over what it shows where
/// `situacoes` gives one (an empty text or a missing one leaves it), every other box left by
/// Enter; Esc closes the strip, and the list.
inline void corrigeSituacoesNaLista(int nro, const QStringList &situacoes)
{
    auto lista = std::make_unique<TfmManLnRMA_NFE>(tipoEnvioRma(), nullptr);
    lista->resize(1200, 700);
    lista->show();
    QApplication::processEvents();
    QVERIFY(lista->FatPed->locate(QStringLiteral("NRONFS"), nro));
    lista->grFatPe2->setFocus();
    tecla(lista->grFatPe2, Qt::Key_Space);
    FaixaCorrecaoItem *s = lista->pnalterar;
    QVERIFY(s && s->itemAtual() == 1);
    for (int n = 1; s->itemAtual() == n; ++n) {
        const QString cst = situacoes.value(n - 1);
        for (QLineEdit *caixa : {s->EdCodCfo, s->EdClsIpi, s->EdCodSt1, s->EdCodSt2, s->EdCodUnd, s->Eddespe2, s->Edobspe2}) {
            if (caixa == s->EdCodSt2 && !cst.isEmpty()) {
                caixa->selectAll();
                QTest::keyClicks(caixa, cst);
            }
            QTest::keyClick(caixa, Qt::Key_Return);
        }
        QVERIFY2(s->itemAtual() != n, qPrintable(QStringLiteral("item %1: ").arg(n) + Respostas::ultima().texto()));
    }
    if (s->isVisible())
        QTest::keyClick(s->EdCodCfo, Qt::Key_Escape);
    QVERIFY(!s->isVisible());
}

/// Company 2 issuing paper notes instead: its RMA notes keep no NF-e mark.
inline constexpr char kPapel[] = "UPDATE GerEmp SET FLGNFE = 'Nao' WHERE CODEMP = 2;";

/// A product whose code begins with "9" (the IPI reports count only those), in company 2's stock
/// at 40.00.
inline constexpr char kProdutoNove[] = R"sql(
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS) VALUES ('7', '010', '0001', '90001', 'ENGRENAGEM TRIBUTADA', 'PC');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (2, '7', '010', '0001', '90001', 20, 40);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, CODTAM, CODCOR) VALUES (2, '7', '010', '0001', '90001', 20, 'UN', 'UN');
)sql";

/// Company 2 (São Paulo) issuing paper notes (kPapel), as clerk 7 of group 2: a packing list for supplier 1
/// with profile "5.949" and the items `itens`, typed in its editor, issued today by the note
/// wizard (carrier "TRANSPORTES RAPIDOS"), printed to a file and its print confirmed. `numero`
/// gets the note number the issue step shows.
inline void emiteEmPapel(const QList<ItemDigitado> &itens, int &numero)
{
    ContextoAtual().codEmp = 2;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codUsu = 7;
    ContextoAtual().logUsu = QStringLiteral("ROMANA");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    gDireitos = QStringLiteral("SSSSS");
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    // The note's print layout of the demo, and the print sent to a file.
    QFile::remove(QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT")));
    QVERIFY(QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")),
                        QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"))));
    IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Destino"), QStringLiteral("Arquivo"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Arquivo"),
                    QDir(Paths::settingsDir()).filePath(QStringLiteral("romaneio.prn")));
    QPointer<TfmManRom> romaneios = abreRomaneios();
    Romaneio::Chave k;
    digitaRomaneio(*romaneios, QStringLiteral("1"), QStringLiteral("5.949"), itens, k);
    delete romaneios.data();
    if (QTest::currentTestFailed())
        return;
    QString emitida;
    emiteNota(k, PassoCabecalho{QStringLiteral("TRANSPORTES RAPIDOS")}, emitida, true);
    numero = emitida.toInt();
}

/// The world of the reports' paper RMA note: the packing-list world (`kRomaneioFixture` of
/// romaneio_fixture.h) with the send road's, the product "9" and company 2 on paper.
inline QString mundoPapel(const char *romaneioFixture)
{
    return QString::fromUtf8(romaneioFixture) + QString::fromUtf8(kEnvio) + QString::fromUtf8(kEstoqueEnvio)
           + QString::fromUtf8(kProdutoNove) + QString::fromUtf8(kPapel);
}

/// The reports' paper RMA note in `mundoPapel`: a packing list of company 2 with 2 x the "9"
/// product at 40.00 and 2 x another at 12.50, issued on paper and printed (`emiteEmPapel`), its
/// NF-e mark null; `numero` gets its number.
inline void emiteNotaPapelDoisItens(int &numero)
{
    emiteEmPapel({{"7", "010", "0001", "90001", "2"}, {"7", "010", "0001", "00001", "2"}}, numero);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(numero > 0);
    QVERIFY(nota(numero, "FLGNFE").isNull());
    QCOMPARE(nota(numero, "FLGIMP").toString(), QString("Sim"));
}

/// The packing-list editors a road that failed left open, closed without asking.
inline void fechaEditores()
{
    while (QWidget *ed = TfmManRom::editorAberto()) {
        if (auto *r = qobject_cast<TfmManRo1 *>(ed))
            r->EmissaoEncerrada = QStringLiteral("S");
        delete ed;
    }
}

} // namespace rmaEnvio
