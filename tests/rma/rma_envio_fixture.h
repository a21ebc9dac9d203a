#pragma once

// An RMA note waiting for the send road: company 2 of the packing-list world (romaneio_fixture.h)
// set up to issue NF-e, a packing list issued by the note wizard as a clerk does it by keys, the
// note's columns read back and the completion dialog confirmed.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QVariant>

#include "Respostas.h"
#include "controls/FocusColor.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/Romaneio.h"
#include "rma/TfmManIro.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRo2.h"
#include "rma/TfmManRo3.h"
#include "rma/TfmManRo4.h"
#include "sending/TfmManCn1_NFE.h"
#include "Teclado.h"

namespace rmaEnvio {

/// Company 2 of the packing-list world issues NF-e from São Paulo; supplier 1 (Campinas) gets
/// the goods back; the RMA profile carries its IPI, PIS and COFINS situations.
inline constexpr char kEnvio[] = R"sql(
UPDATE GerEmp SET TENEMP = 'Rua', ENDEMP = 'das Flores', NUMEMP = '100', BAIEMP = 'Centro', CEPEMP = '01001000',
       INSEMP = '110042490114', FONEMP = '1133334444', ID_FINUFE = 35, ID_FINCIE = 1, ID_FINPAI = 1058 WHERE CODEMP = 2;
INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (35, 'SP', 'SAO PAULO');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (1, 35, 'SAO PAULO', '3550308');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (2, 35, 'CAMPINAS', '3509502');
INSERT INTO FinPai (ID_FINPAI, NOMPAI) VALUES (1058, 'BRASIL');
UPDATE FinFor SET CGCFOR = '56789012000130', INSFOR = '123456789012', CEPFOR = '13010000',
       EMAFOR = 'rma@paulistapecas.com.br', ID_FINPAI = 1058 WHERE CODFOR = 1;
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP, ID_ESTSIP) VALUES ('50', 'Saida tributada', 'Saida', 50);
INSERT INTO EstPis (SIGNFE, NOMPIS, ID_ESTPIS) VALUES ('01', 'Tributavel', 1);
INSERT INTO EstCof (SIGNFE, NOMCOF, ID_ESTCOF) VALUES ('01', 'Tributavel', 1);
UPDATE EstPfa SET ID_ESTSIP = 50, ID_ESTPIS = 1, ID_ESTCOF = 1 WHERE CODPFA = '5.949' AND TIPPFA = 'Saida';
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 30, 12, 'Nao');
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

/// A packing list of company 2 waiting for its note, issued by the note wizard with the
/// carrier the clerk types; its note number is 1. `atualizaEstoque`: the list's profile posts
/// stock (its issue takes the goods out of company 2's stock, its cancellation puts them back).
inline void emitePeloAssistente(const QString &transportadora, bool atualizaEstoque = false)
{
    Database::exec("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, CodTip, CodFor, UfeNfs, CodPfa, TipPfa, AtuEst,"
                   " IntFin, DteFat, FrtNfs, CodUsu, CodCf1, DesNat) values (2, '2026-12-01', 0, 'ENVIO', 3, 1, 'SP',"
                   " '5.949', 'Saida', :atu, 'Nao', '2026-12-01', 'FOB', 7, '5949', 'RETORNO PARA CONSERTO')",
                   {{"atu", atualizaEstoque ? QStringLiteral("Sim") : QStringLiteral("Nao")}});
    const Romaneio::Chave k = *Romaneio::ChavePorTag(QStringLiteral("ENVIO"));
    for (const char *pro : {"00001", "00003"})
        Database::exec("insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodClp, CodGru, CodSub, CodPro,"
                       " QtpNf2, VluNf2, TotIte, TotNf2, DesNf2, CodUnd, CodSt1, CodSt2, CodCfo, ClsIpi, IcmNf2, IpiNf2,"
                       " TrbIpi) values (2, :d, :s, 0, 0, '7', '010', '0001', :p, 2, 10, 20, 20, 'ENGRENAGEM', 'PC',"
                       " '0', '00', '5949', '8483.40.10', 18, 5, 'T')",
                       {{"d", k.dteNfs}, {"s", k.seqNfs}, {"p", QString::fromLatin1(pro)}});
    Database::exec("update CmpNfs set SitNfs = 'Aguardando Emissao de Nota Fiscal' where SeqOpe = 'ENVIO'");

    QPointer<TfmManLro> lista = new TfmManLro;
    lista->show();
    ativa(lista);
    lista->bAtualizarClick();
    QVERIFY(lista->CmpNfs->locate(QStringLiteral("SEQNFS"), k.seqNfs));
    tecla(lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p2 = qobject_cast<TfmManRo3 *>(d);
        QVERIFY(p2);
        digita(p2->EdNomTra, transportadora);
        ModalRunner::enqueue([&](QDialog *d3) {
            auto *p3 = qobject_cast<TfmManRo4 *>(d3);
            QVERIFY(p3);
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                QVERIFY(p4);
                Respostas::sim(); // the postings
                tecla(p4, Qt::Key_F12);
            });
            tecla(p3, Qt::Key_F12);
        });
        tecla(p2, Qt::Key_F12);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QTRY_VERIFY(!TfmManLro::passoAberto());
    delete lista;
    QCOMPARE(nota(1, "SITNFS").toString(), QString("Concluido"));
    QCOMPARE(nota(1, "FLGNFE").toString(), QString("Sim"));
    QCOMPARE(nota(1, "ENVNFE").toString(), QString("Nao"));
}

} // namespace rmaEnvio
