/*
 * Opens the management report windows against a small database of known rows, fills their filter
 * boxes, presses the search button and compares the grid, the totals label, the print and the
 * exported files with figures worked out by hand. One database, held by the test object, serves
 * most cases, while init and cleanup put the login context back and close the window around each
 * data row. A case goes through abre, preenche and seleciona, then reads the result with coluna or
 * from the printed document. Dialogs are modal, so the answer or handler for one is queued before
 * the key or click that opens it. The order of the slots matters, because some of them add rows to
 * the shared database or swap it for another.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "frame/TfmPreview.h"
#include "lists/TfmRelatorioGrade.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"
#include "reports/RegistroRelatorios.h"
#include "returns/RegistroDevolucoes.h"
#include "reports/TfmRelatorioGerencial.h"
#include "relatorios_fixture.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The management reports of notes, releases and returns, driven as a clerk does: the boxes filled,
// "&Selecionar" pressed, the grid and its sums read; one prints and one exports.

namespace {
using R = RelatoriosGerenciais::Relatorio;

// The rows are chosen so that a filter keeps some and drops others. Of the outgoing notes, 501 and
// 503 are printed only, 502 is both printed and sent, 504 is sent only; 505 is incoming. Changing
// an amount here changes the figures of sums_data, and changing releases 1002, 1005 or 1006
// changes what exportFiles compares with its stored files. The update of FatDe2 touches rows that
// no statement here inserts, so the insert into FatDep has to stay before it.
const char *const RG_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL, FLGNFE) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0, 'Nao');
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL, FLGNFE) VALUES (2, 'FILIAL RJ', 'Filial do Rio', 'RJ', 1, 'Sim');
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI) VALUES (102, 'CLIENTE CARIOCA LTDA', 'CARIOCA');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'SETE', 'VENDEDOR SETE');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (8, 'OITO', 'VENDEDOR OITO');
INSERT INTO FinTra (CODTRA, APETRA) VALUES (3, 'RODOVIA');
INSERT INTO GerUsu (CODUSU, LOGUSU) VALUES (10, 'ANA');
INSERT INTO GerUsu (CODUSU, LOGUSU) VALUES (11, 'BETO');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('5102', 'Saida', 'VENDA DE MERCADORIA', 'Vendas');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('5949', 'Saida', 'OUTRA SAIDA', 'Outros');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('5949', 'Entrada', 'OUTRA ENTRADA COM O MESMO CODIGO', 'Outros');
-- Commercial notes.
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, ENVNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, HREFAT, NRONFS, TRASDA, TOTFAT, TOTGER, TOTICM, TOTIPI, TOTPIS, TOTCOF, TOTFRT, TOTSUB)
  VALUES (1, '2026-03-01', 2001, 1, 1, 'Faturado', 'Saida', 'Sim', 'Nao', 101, 7, 'SP', 'Vendas', '2026-03-02', '10:00:00', 501, 3, 100, 110, 18, 10, 1.65, 7.6, 5, 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, ENVNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, HREFAT, NRONFS, TOTFAT, TOTGER, TOTICM, TOTIPI, TOTPIS, TOTCOF, TOTFRT, TOTSUB)
  VALUES (2, '2026-03-01', 2002, 1, 1, 'Faturado', 'Saida', 'Sim', 'Sim', 102, 8, 'RJ', 'Remessas', '2026-03-10', '11:00:00', 502, 200, 230, 36, 30, 3.30, 15.20, 0, 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, ENVNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, DTEDEV, NRONFS, TOTFAT, TOTGER, TOTICM, TOTIPI, TOTPIS, TOTCOF, TOTFRT, TOTSUB)
  VALUES (1, '2026-02-01', 2003, 1, 1, 'Devolvido', 'Saida', 'Sim', 'Nao', 102, 7, 'RJ', 'Vendas', '2026-02-20', '2026-03-15', 503, 50, 55, 9, 5, 0.83, 3.80, 0, 1.5);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, ENVNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, NRONFS, TOTFAT, TOTGER, TOTICM, TOTIPI, TOTPIS, TOTCOF, TOTFRT, TOTSUB)
  VALUES (1, '2026-03-01', 2004, 1, 1, 'Faturado', 'Saida', 'Nao', 'Sim', 101, 7, 'SP', 'Vendas', '2026-03-20', 504, 40, 44, 7.2, 4, 0.66, 3.04, 2, 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, ENVNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, NRONFS, TOTGER)
  VALUES (1, '2026-03-01', 2005, 1, 1, 'Faturado', 'Entrada', 'Sim', 'Sim', 101, 7, 'SP', 'Compras', '2026-03-21', 505, 999);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGIMP, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, NRONFS, TOTGER, TOTICM, TOTIPI, INTFIN, DTECAN, HRECAN, USUCAN, OB1CAN, OB2CAN)
  VALUES (1, '2026-03-01', 2006, 1, 1, 'Cancelado', 'Saida', 'Sim', 101, 7, 'SP', 'Vendas', '2026-03-01', 506, 120, 21.6, 12, 'Sim', '2026-03-05', '09:00:00', 10, 'CLIENTE DESISTIU ', 'DA COMPRA');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGNFE, ENVNFE, FLGDENEGADA, USUNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, NRONFS, TOTGER, TOTICM, TOTIPI, INTFIN)
  VALUES (2, '2026-03-01', 2007, 1, 1, 'Cancelado', 'Saida', 'Sim', 'Sim', 'S', 11, 102, 8, 'RJ', 'Remessas', '2026-03-12', 507, 60, 7.2, 0, 'Nao');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, FLGNFE, ENVNFE, USUCAN, DTCNFE, CODCLI, CODVEN, UFEFAT, MODPFA, DTEFAT, NRONFS, TOTGER, TOTICM, TOTIPI, INTFIN)
  VALUES (1, '2026-03-01', 2008, 1, 1, 'Cancelado', 'Saida', 'Sim', 'Sim', 11, '2026-04-02', 101, 7, 'SP', 'Vales', '2026-03-30', 508, 30, 3.6, 0, NULL);
-- Other-type notes.
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, FLGIMP, TIPPFA, CODPFA, CODCLI, CODVEN, UFEGER, DTEFAT, NRONFS, TOTIT1, TOTGE1, TOTIC1, TOTIP1, TOTPIS, TOTCOF)
  VALUES (1, '2026-03-02', 91, 'Faturado', 'Sim', 'Saida', '5949', 101, 7, 'SP', '2026-03-03', 4101, 100, 110, 12, 10, 1, 2);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, FLGIMP, TIPPFA, CODPFA, CODCLI, CODVEN, UFEGER, DTEFAT, NRONFS, TOTIT1, TOTGE1, TOTIC1, TOTIP1, TOTPIS, TOTCOF)
  VALUES (2, '2026-03-01', 92, 'Faturado', 'Sim', 'Entrada', '5949', 102, 8, 'RJ', '2026-03-20', 4102, 50, 55, 6, 5, 0.5, 1);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, FLGIMP, TIPPFA, CODPFA, CODCLI, CODVEN, UFEGER, DTEFAT, NRONFS, TOTGE1)
  VALUES (1, '2026-03-05', 93, 'Faturado', 'Nao', 'Saida', '5949', 101, 7, 'SP', '2026-03-05', 4103, 77);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, FLGIMP, TIPPFA, CODPFA, CODCLI, CODVEN, UFEGER, DTEFAT, NRONFS, TOTGE1, TOTIC1, TOTIP1, DTCGER, USCGER, OBCGER)
  VALUES (1, '2026-03-04', 94, 'Cancelado', 'Sim', 'Saida', '5949', 999, 7, 'SP', '2026-03-04', 4104, 70, 8, 7, '2026-03-08', 10, 'ERRO DE DIGITACAO');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, FLGIMP, TIPPFA, CODPFA, CODCLI, CODVEN, UFEGER, DTEFAT, NRONFS, TOTGE1, TOTIC1, TOTIP1, DTECAN, USUCAN, OB1CAN, OB2CAN)
  VALUES (1, '2026-03-25', 95, 'Cancelado', 'Sim', 'Entrada', '5949', 102, 8, 'RJ', '2026-03-25', 4105, 30, 3, 1.5, '2026-04-01', 11, 'NOTA EMITIDA', ' EM DUPLICIDADE');
-- Orders and their releases.
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2026-01-05', 1001, 101, 7);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2026-01-05', 1002, 102, 8);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2026-01-05', 1003, 101, 7);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2026-01-05', 1004, 101, 7);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2025-01-05', 1005, 102, 8);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (2, '2026-01-06', 1006, 102, 8);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, NRONFS, ATUEST, PEDTIP, FLGDIF, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2026-01-05', 1001, 1, 101, 7, 'Faturado', '2026-01-15', 601, 'Sim', 1, 'Nao', 'Vendas', '5102', 'Sim', 'SP', 300, 300);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, NRONFS, ATUEST, PEDTIP, FLGDIF, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2026-01-05', 1001, 2, 101, 7, 'Faturado', '2026-02-12', 611, 'Sim', 1, NULL, 'Vendas', '5102', 'Sim', 'SP', 20, 20);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, NRONFS, ATUEST, PEDTIP, FLGDIF, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2026-01-05', 1002, 1, 102, 8, 'Faturado', '2026-02-10', 602, 'Sim', 0, 'Sim', 'Remessas', '5949', 'Nao', 'RJ', 150, 150);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, DTEDEV, NRONFS, ATUEST, PEDTIP, FLGDIF, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2026-01-05', 1003, 1, 101, 7, 'Devolvido', '2026-03-05', '2026-04-02', 603, 'Sim', 1, 'Sim', 'Vendas', '5102', 'Sim', 'SP', 80, 80);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, DTEDEV, NRONFS, ATUEST, PEDTIP, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2026-01-05', 1004, 1, 101, 7, 'Devolvido', '2026-03-05', '2026-03-25', 604, 'Sim', 1, 'Vendas', '5102', 'Sim', 'SP', 70, 70);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, DTEDEL, NRONFS, ATUEST, PEDTIP, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (1, '2025-01-05', 1005, 1, 102, 8, 'Cancelado', '2025-03-10', '2026-03-12', 605, 'Sim', 1, 'Vendas', '5102', 'Nao', 'RJ', 40, 40);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, CODVEN, SITLIB, DTEFAT, NRONFS, ATUEST, PEDTIP, MODPFA, CODPFA, INTFIN, UFELIB, TOTLIB, TOTGER)
  VALUES (2, '2026-01-06', 1006, 1, 102, 8, 'Faturado', '2026-02-11', 606, 'Nao', 1, 'Transferencias', '5949', 'Sim', 'RJ', 10, 10);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, FLGSEP)
  VALUES (1, '2026-01-05', 1001, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO', 12, 'Sim');
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, FLGSEP)
  VALUES (1, '2026-01-05', 1001, 1, 2, '1', '001', '0001', '00002', 'PORCA NAO SEPARADA', 5, 'Nao');
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS)
  VALUES (1, '2026-01-05', 1001, 2, 1, '1', '001', '0001', '00003', 'ARRUELA', 30);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS)
  VALUES (1, '2026-01-05', 1002, 1, 1, '1', '002', '0001', '00001', 'CHAPA', 3);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS)
  VALUES (2, '2026-01-06', 1006, 1, 1, '1', '002', '0001', '00002', 'TUBO SEM ESTOQUE', 9);
-- Returns of invoices and of releases, credits by settlement. A return's FLGDIF is its release's
-- mark, filled by the database: the returns of 1002 are kept apart with it.
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, FLGDIF, FLGTOT, DTEDEV, HREDEV, NUMNFS, NRONFS, NFSCLI, TOTDEV, TOTDSR, TOTIPI, BASCOM, TOTCOM, OBSMDV, CODUSU, CODCLI, CODVEN)
  VALUES (1, '2026-01-05', 1001, 1, 1, 1, 'Devolvido', 'Nao', 'Nao', '2026-03-10', '14:00:00', 601, 701, 9001, 100, 10, 5, 90, 4.5, 'AVARIA', 10, 101, 7);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, FLGDIF, DTEDEV, NUMNFS, TOTDEV, CODUSU)
  VALUES (1, '2026-01-05', 1002, 1, 1, 1, 'Devolvido', 'Sim', '2026-03-11', 602, 33, 10);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, FLGDIF, DTEDEV, NUMNFS, TOTDEV, CODUSU)
  VALUES (1, '2026-01-05', 1002, 1, 1, 2, 'Em Aberto', 'Sim', '2026-03-12', 602, 44, 10);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, FLGDIF, FLGTOT, DTEDEV, NUMNFS, NRONFS, NFSCLI, TOTDEV, TOTDSR, TOTIPI, TOTCOM, CODUSU)
  VALUES (2, '2026-01-06', 1099, 1, 1, 1, 'Devolvido', NULL, 'Sim', '2026-03-18', 699, 799, 9099, 20, 0, 1, 0.5, 11);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2, TOTLB2)
  VALUES (1, '2026-01-05', 1003, 1, 1, '1', '003', '0001', '00001', 'CAIXA', 4, 20, 80);
INSERT INTO FatDep (CODEMP, DTERES, NUMRES, SEQLIB, SEQDEP, DTEDEP, HREDEP, OBSDEP, CODUSU)
  VALUES (1, '2026-01-05', 1003, 1, 1, '2026-04-02', '15:00:00', 'DEVOLVEU TUDO', 11);
UPDATE FatDe2 SET ULTQTS = 4 WHERE CODEMP = 1 AND NUMRES = 1003;
UPDATE FatDep SET SITDEP = 'Concluido', BASCOM = 80, TOTCOM = 4, FLGTOT = 'Sim' WHERE CODEMP = 1 AND NUMRES = 1003;
INSERT INTO FatDep (CODEMP, DTERES, NUMRES, SEQLIB, SEQDEP, DTEDEP, CODUSU)
  VALUES (1, '2026-01-05', 1001, 2, 1, '2026-04-03', 11);
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, HRECRE, TOTCRE, OBSCRE, CODUSU, SITCRE)
  VALUES (1, '2026-01-05', 1001, 1, 101, 7, 601, '2026-03-03', '08:00:00', 25.50, 'ACERTO DE PRECO', 10, 'Diferido');
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, TOTCRE, CODUSU, SITCRE)
  VALUES (1, '2026-01-05', 1002, 1, 102, 8, 602, '2026-03-20', 10, 11, 'Indeferido');
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, TOTCRE, CODUSU, SITCRE)
  VALUES (2, '2026-01-06', 1006, 1, 102, 8, 606, '2026-04-05', 4.5, 11, 'Indeferido');
)sql";

/// Boxes and what they take: a text box its text, a list its item, an option group ("rgTipo")
/// the option with that caption.
using Caixas = QList<QPair<QString, QString>>;

// Sets the boxes directly, without simulating keys, in the order of the list. A failed check in
// here returns from this helper only: the test is marked as failed but its caller goes on to the
// next statement.
void preenche(QWidget *fm, const Caixas &caixas)
{
    // The order counts where one box acts on another, and a box named twice ends with its last
    // value: requiredDates relies on a second call replacing the dates of the first.
    for (const auto &[objeto, valor] : caixas) {
        // The group is looked up first because a QButtonGroup is a QObject and not a widget, so
        // the widget search further down would not find it and would report the name as missing.
        if (auto *g = fm->findChild<QButtonGroup *>(objeto)) {
            // Buttons are matched by their visible caption, so the captions in the test data must
            // equal those on screen, accents included ("Devoluções Totais"). The previously
            // checked option of an exclusive group is released by Qt when another one is checked.
            for (QAbstractButton *b : g->buttons())
                if (b->text() == valor)
                    b->setChecked(true);
            continue;
        }
        // A box that does not exist fails here with its object name as the message, which tells a
        // mistyped name in the test data from a filter that gives wrong rows.
        QWidget *w = fm->findChild<QWidget *>(objeto);
        QVERIFY2(w, qPrintable(objeto));
        if (auto *cb = qobject_cast<QComboBox *>(w)) {
            // findText gives -1 for an item the list does not have, and setCurrentIndex(-1) would
            // just clear the list, so the search would run unfiltered; the check turns that into a
            // failure naming the item.
            const int i = cb->findText(valor);
            QVERIFY2(i >= 0, qPrintable(valor));
            // A change of index sends the list's signals, as a choice by the clerk does.
            // patternNameByKind depends on it: choosing "Entrada" this way is enough to change the
            // pattern name beside the code.
            cb->setCurrentIndex(i);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // setText does not send editingFinished, so what a form does on leaving a box is not
            // triggered by it. Tests that need that step call the exit method or type with keys
            // and press Tab.
            e->setText(valor);
        }
    }
}

/// The values of one column, in the grid's order (every row read).
QStringList coluna(TfmRelatorioGrade *fm, const char *campo)
{
    // The remaining rows are fetched before the model is asked for its row count, so that the loop
    // covers the whole result and not just the part read to fill the screen.
    fm->consulta->fetchAll();
    QStringList out;
    const int c = fm->grRelatorio->queryModel()->columnOf(QString::fromLatin1(campo));
    // The text read is the display text, formatted as the clerk sees it. Expected values are
    // therefore written as "05/03/2026" or "5,00", and a null shows up as an empty string.
    for (int r = 0; r < fm->grRelatorio->model()->rowCount(); ++r)
        out << fm->grRelatorio->model()->index(r, c).data().toString();
    return out;
}

// A file that cannot be opened reads as an empty array, which linhas turns into an empty list.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes two files comparable whatever their line endings and however many line breaks close them:
// "a\r\nb\r\n\r\n" becomes the list a, b. Blank lines in the middle are kept and still count as a
// difference.
QStringList linhas(const QByteArray &b)
{
    // Splitting an empty text gives a list with one empty string, not an empty list. The loop that
    // follows removes it, so an empty file ends as a list without lines.
    QStringList l = QString::fromUtf8(b).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    while (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}

// The expected files are read from the source tree, found through the environment. With
// QUARVEL_SOURCE_DIR unset the value is empty and the path starts at the root of the file system,
// so the variable has to be set by whatever runs the test.
QString dados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/reports/data/"); }

/// A world where a sale is invoiced and returned through the forms: company 1 (SP), client 102
/// (RJ) of seller 7, one product, the returns' billing pattern, and order 2 of one item (one
/// bolt of 200.00) released for invoicing.
const char *const RG_DEVOLUCAO_PELOS_FORMULARIOS = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT) VALUES (1, 12, 66);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'TESTE', 'Usuario de Teste', 1, 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'SETE', 'VENDEDOR SETE');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN) VALUES (102, 'CLIENTE CARIOCA LTDA', 'CARIOCA', 'RJ', 7);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA, CODCF1)
VALUES ('DEV-OE', 'Entrada', 'DEVOLUCAO DE FORA', 'Nao', 'Nao', 'Devolucoes', 'Outros Estados', '2202');
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0001', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, SAIIPI, SAIICM) VALUES ('1', '001', '0001', '00001', 'PARAFUSO', 'PC', 0, 0);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE) VALUES (1, '1', '001', '0001', '00001', 4);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (1, '1', '001', '0001', '00001');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, '2026-11-02', 2, 102, 'RJ', 'Vendas', 'Saida', 1);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, PEDTIP, SITLIB)
  SELECT CODEMP, DTERES, NUMRES, 1, DTERES, CODCLI, 0, 'Concluido' FROM PedRes;
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLULB2, VLQLB2)
VALUES (1, '2026-11-02', 2, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO', 1, 200, 200);
)sql";

/// The same world with a second item on order 2 (one nut of 50.00), so that a return of the bolt
/// alone leaves part of the invoice unreturned.
const char *const RG_SEGUNDO_ITEM = R"sql(
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, SAIIPI, SAIICM) VALUES ('1', '001', '0001', '00002', 'PORCA', 'PC', 0, 0);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE) VALUES (1, '1', '001', '0001', '00002', 1);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (1, '1', '001', '0001', '00002');
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLULB2, VLQLB2)
VALUES (1, '2026-11-02', 2, 1, 2, '1', '001', '0001', '00002', 'PORCA', 1, 50, 50);
UPDATE PedRes SET QTPRES = 2;
)sql";

// Queues the login for a dialog that is still to come, so it must be called before the main window
// is shown. The user name is captured by value because the handler runs after this function has
// returned.
void entraComo(const QString &usuario)
{
    ModalRunner::enqueue([usuario](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QVERIFY(l);
        QTest::keyClicks(l->EdUsuario, usuario);
        QTest::keyClicks(l->EdSenha, QStringLiteral("demo"));
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
    });
}
} // namespace

// addColumn and QFETCH carry values in QVariant-like storage and need the type declared to Qt's
// meta-type system. The macro has to stand at global scope, outside the unnamed namespace. Caixas
// needs no such line, since Qt declares lists and pairs of known types by itself.
Q_DECLARE_METATYPE(RelatoriosGerenciais::Relatorio)

class TestRelatoriosGerenciais : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order of declaration, and a slot with the suffix _data
    // supplies the rows for the one that follows. Moving a slot can therefore change which
    // database and which rows it meets.
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void sums_data();
    void sums();
    void cancelledNotesShowWhoAndWhen_data();
    void cancelledNotesShowWhoAndWhen();
    void returnsOfBothSources();
    void requiredDates_data();
    void requiredDates();
    void restrictedCompanyExit_data();
    void restrictedCompanyExit();
    void rowsCaption_data();
    void rowsCaption();
    void patternNameByKind();
    void printedPdf();
    void exportFiles_data();
    void exportFiles();
    void escAndF5_data();
    void escAndF5();
    void printedColumnsWhole_data();
    void printedColumnsWhole();
    // This case leaves order 1007 and its notes in the shared database. The cases before it count
    // the rows of the fixture exactly, so it must stay behind them.
    void releaseTakesItsInvoiceData();
    void openedFromTheMenuByKeys_data();
    void openedFromTheMenuByKeys();
    // These cases start with the demo's database still open from the menu cases.
    // devolucaoPelosFormularios replaces it, and the guard it returns makes the fixture database
    // again, so the slots below find notes 501 to 508 and not the demo's data.
    void wholeReturnByTheFormsIsTotal_data();
    void wholeReturnByTheFormsIsTotal();
    void returnByTheFormsFollowsItsRelease_data();
    void returnByTheFormsFollowsItsRelease();
    void issuedNotesFollowTheLoginOfTheSearch_data();
    void issuedNotesFollowTheLoginOfTheSearch();
    void filtersTakeTabInScreenOrder_data();
    void filtersTakeTabInScreenOrder();
    void kindOfNoteWhereDeclared_data();
    void kindOfNoteWhereDeclared();
    void printedPeriodCaption_data();
    void printedPeriodCaption();
    void previewGivesTheFocusBack_data();
    void previewGivesTheFocusBack();
    void exportProposesItsName_data();
    void exportProposesItsName();
    void printedPatternWithItsName_data();
    // The slots from the search after a new login down to this one read the fixture's notes once
    // more and share one database, so none of them should leave rows behind that another would
    // list.
    void printedPatternWithItsName();

private:
    /// A world of its own, made of \a mundo (the class's database is made again when the guard
    /// returned ends): order 2 released and issued as printed paper note 1002, and its first item
    /// (the bolt) returned whole on the customer's note 4002, in the returns' forms.
    auto devolucaoPelosFormularios(const QString &mundo)
    {
        // The database in use is closed before the next one is made. A plain assignment would
        // build the new one while the old one was still alive, because the right-hand side is
        // evaluated first.
        m_db.reset();
        // The steps run in this order at the end of the test: the window goes first, as its query
        // belongs to the database, then pending answers, then the database itself. The guard is
        // set up before the new world is made, so a failure on the way still brings the fixture
        // back.
        auto deVolta = qScopeGuard([this] {
            delete m_fm.data();
            Respostas::limpa();
            m_db.reset();
            m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(RG_FIXTURE));
        });
        m_db = std::make_unique<TestDatabase>(false, mundo);
        relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
        // These fields are assigned after contextoPadrao, so they hold whatever it sets. State SP
        // matters: the client of this world is in RJ and the returns' pattern DEV-OE is one for
        // other states.
        ContextoAtual().codEmp = 1;
        ContextoAtual().ufEmp = QStringLiteral("SP");
        ContextoAtual().codGUs = 1;
        ContextoAtual().direitos = QStringLiteral("SSSSS");
        relatorios::liberaEEmite(1, QDate(2026, 11, 2), 2, relatorios::Emissao::PapelImpresso, 1002);
        // The helper's checks return from the helper alone, so its failure has to be asked for.
        // Without the test, the return would be typed against a note that was not issued and its
        // errors would hide the first one.
        if (!QTest::currentTestFailed())
            relatorios::devolucaoNaNotaDoCliente(1002, QDate::currentDate(), 4002, QStringLiteral("DEV-OE"), 0);
        // The return type is auto because the guard's type comes from a lambda and has no name.
        // The caller must keep the result in a variable: a discarded guard would run at once and
        // throw away the world just made.
        return deVolta;
    }

    // Opens the report and remembers it in m_fm, which cleanup deletes. The method does not close
    // an earlier window, so a test that opens two reports deletes the first one itself before
    // calling this again.
    TfmRelatorioGerencial *abre(R r)
    {
        m_fm = new TfmRelatorioGerencial(r);
        m_fm->show();
        QApplication::setActiveWindow(m_fm);
        // A window that does not become active gives a warning and no failure, because many cases
        // do not depend on the focus. Those that do wait for the focus themselves and fail there.
        if (!QTest::qWaitForWindowActive(m_fm))
            qWarning("report window not active");
        return m_fm;
    }
    // The search goes through the button with a real click, so the checks and messages attached to
    // the button take part; calling the search directly would skip them.
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }
    // Turns the restricted mode on in the parameters table. "1" stores SeqImp 1 and any other
    // non-empty text, here "filiais", stores 0; an empty text leaves the free mode that init has
    // set. Both callers use it before abre, so the window opens with the mode already in place.
    void modo(const QString &m)
    {
        if (!m.isEmpty())
            Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", m == "1" ? 1 : 0}});
    }

    // Owned here and replaced by some of the cases, so no test may keep a query or a form of the
    // old database beyond the swap.
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer turns null when its window is deleted, also when a test or the window itself does
    // it. That is why cleanup can delete what it points to without asking first: deleting null
    // does nothing.
    QPointer<TfmRelatorioGerencial> m_fm;
};

// The reports only read: one database for the class; the restricted mode is set back before each case.
void TestRelatoriosGerenciais::initTestCase()
{
    // The registrations come before the first window is opened. Later cases reach reports through
    // the menu or by a command such as "FAT02030101", not by naming the class.
    registraRelatorios();
    registraTiposComerciais();
    registraDevolucoes();
    // The first argument is false for a database filled by the script given and true, in the menu
    // cases, for the demo's data.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(RG_FIXTURE));
}

// Runs before each data row, not just once for each test function, so a row cannot inherit the
// company or mode of the one before it.
void TestRelatoriosGerenciais::init()
{
    // Undoes what modo wrote. The update is made on the database open at that moment, which for
    // the first case after the menu tests is still the demo's.
    Database::exec("Update GerPar Set FlgDel = ' ', SeqImp = 0");
    // The company is set back because the filter and login cases switch it to 2, and it decides
    // which notes count as issued. The names and address below belong to company 1 as well;
    // printedPdf looks for "MATRIZ" and "Matriz de Teste" on the page.
    ContextoAtual().codEmp = 1;
    ContextoAtual().codUsu = 10;
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    ContextoAtual().apeEmp = QStringLiteral("MATRIZ");
    ContextoAtual().nomEmp = QStringLiteral("Matriz de Teste");
    ContextoAtual().endEmp = QStringLiteral("Rua das Flores,10 - Centro");
    ContextoAtual().cidUfCepEmp = QStringLiteral("Campinas - SP CEP 13010-000");
    gDireitos = QStringLiteral("SSSSS");
}

// Runs after a row that failed too. A failed check returns early from the test, so queued answers
// and the open window would otherwise be left over: an old answer could reply to a dialog of the
// next case.
void TestRelatoriosGerenciais::cleanup()
{
    Respostas::limpa();
    delete m_fm.data();
}

// Each row names a report, the boxes to fill and the values one column must then show, in grid
// order. Most reports have a first row without filters that shows the whole set, and the others
// are subsets of it, so a filter that stopped working would bring the missing rows back.
void TestRelatoriosGerenciais::filters_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<int>("empresa"); // the logged company (1 paper, 2 NF-e)
    QTest::addColumn<Caixas>("caixas");
    QTest::addColumn<QString>("modo"); // "" free, "1" only company 1, "filiais" only the branches
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QStringList>("esperado");
    const QString f = "filiais";
    const Caixas nada;
    const QStringList vazio;

    // Commercial notes issued: printed ones for a paper company, sent ones for an NF-e company.
    QTest::newRow("saidas: papel, sem filtro") << R::ResumoSaidas << 1 << nada << "" << "NRONFS" << QStringList{"501", "502", "503"};
    // Company 2 lists by ENVNFE instead of FLGIMP. Note 504 appears although it was not printed,
    // and 501 and 503 drop out because they were not sent; 505 was sent too but is incoming.
    QTest::newRow("saidas: nfe, enviadas") << R::ResumoSaidas << 2 << nada << "" << "NRONFS" << QStringList{"502", "504"};
    QTest::newRow("saidas: estado") << R::ResumoSaidas << 1 << Caixas{{"EdPsqUfeRes", "RJ"}} << "" << "NRONFS" << QStringList{"502", "503"};
    QTest::newRow("saidas: tipo de nota") << R::ResumoSaidas << 1 << Caixas{{"EdPsqModPfa", "Remessas"}} << "" << "NRONFS" << QStringList{"502"};
    QTest::newRow("saidas: empresa") << R::ResumoSaidas << 1 << Caixas{{"EdPsqCodEmp", "2"}} << "" << "NRONFS" << QStringList{"502"};
    QTest::newRow("saidas: cliente") << R::ResumoSaidas << 1 << Caixas{{"EdPsqCodCli", "102"}} << "" << "NRONFS" << QStringList{"502", "503"};
    QTest::newRow("saidas: vendedor") << R::ResumoSaidas << 1 << Caixas{{"EdPsqCodVen", "7"}} << "" << "NRONFS" << QStringList{"501", "503"};
    // The limits are inclusive: 502 was issued on 10/03/2026, the very day given. Notes 501 of
    // 02/03 and 503 of 20/02 are earlier.
    QTest::newRow("saidas: emitidas desde") << R::ResumoSaidas << 1 << Caixas{{"EdPsqDteFt1", "10/03/2026"}} << "" << "NRONFS" << QStringList{"502"};
    QTest::newRow("saidas: emitidas ate") << R::ResumoSaidas << 1 << Caixas{{"EdPsqDteFt2", "01/03/2026"}} << "" << "NRONFS" << QStringList{"503"};
    // Only 503 has a return date, 15/03/2026. Notes with a null date fall out as soon as this box
    // is filled, while they are listed when it is empty.
    QTest::newRow("saidas: devolvidas") << R::ResumoSaidas << 1 << Caixas{{"EdPsqDteDev1", "01/03/2026"}} << "" << "NRONFS" << QStringList{"503"};
    // The mode is on here and the list is the same as in the first row: this report takes the
    // restriction at the company box, tested by restrictedCompanyExit, and not in its rows.
    QTest::newRow("saidas: modo restrito nao restringe") << R::ResumoSaidas << 1 << nada << f << "NRONFS" << QStringList{"501", "502", "503"};

    // Commercial notes cancelled, by any road.
    QTest::newRow("canceladas: sem filtro") << R::ResumoCanceladas << 1 << nada << "" << "NRONFS" << QStringList{"506", "507", "508"};
    QTest::newRow("canceladas: integraram") << R::ResumoCanceladas << 1 << Caixas{{"rgTipo", "Sim"}} << "" << "NRONFS" << QStringList{"506"};
    // 507 holds 'Nao' and 508 holds null in INTFIN. A plain comparison with 'Nao' would lose 508,
    // since null is neither equal nor unequal to anything in SQL.
    QTest::newRow("canceladas: nao integraram (nulo e Nao)") << R::ResumoCanceladas << 1 << Caixas{{"rgTipo", "Nao"}} << "" << "NRONFS" << QStringList{"507", "508"};
    // The date used is the one the report shows for the cancellation: for 508 it is the reply date
    // of 02/04/2026. Note 507 has no cancellation date at all, so it appears neither here nor in
    // the row below, though both together cover the whole calendar.
    QTest::newRow("canceladas: canceladas desde") << R::ResumoCanceladas << 1 << Caixas{{"EdPsqDtcFt1", "01/04/2026"}} << "" << "NRONFS" << QStringList{"508"};
    QTest::newRow("canceladas: canceladas ate") << R::ResumoCanceladas << 1 << Caixas{{"EdPsqDtcFt2", "31/03/2026"}} << "" << "NRONFS" << QStringList{"506"};
    QTest::newRow("canceladas: vales") << R::ResumoCanceladas << 1 << Caixas{{"EdPsqModPfa", "Vales"}} << "" << "NRONFS" << QStringList{"508"};
    QTest::newRow("canceladas: modo restrito nao restringe") << R::ResumoCanceladas << 1 << nada << "1" << "NRONFS" << QStringList{"506", "507", "508"};

    // Other-type notes.
    QTest::newRow("outras emitidas: sem filtro") << R::OutrasEmitidas << 1 << nada << "" << "NRONFS" << QStringList{"4101", "4102"};
    // The two dates of 4102 tell which one is used: its DTEGER is 01/03/2026 and its DTEFAT
    // 20/03/2026. It is found from 10/03 on, so the limit applies to DTEFAT.
    QTest::newRow("outras emitidas: periodo pela data de emissao") << R::OutrasEmitidas << 1 << Caixas{{"EdPsqDteGr1", "10/03/2026"}} << "" << "NRONFS" << QStringList{"4102"};
    // With "Entrada" chosen, the outgoing note 4101 is still listed. The kind serves to look up
    // the pattern's name here and does not narrow the rows.
    QTest::newRow("outras emitidas: o tipo nao filtra") << R::OutrasEmitidas << 1 << Caixas{{"EdPsqTipPfa", "Entrada"}} << "" << "NRONFS" << QStringList{"4101", "4102"};
    QTest::newRow("outras emitidas: padrao") << R::OutrasEmitidas << 1 << Caixas{{"EdPsqCodPfa", "5949"}} << "" << "NRONFS" << QStringList{"4101", "4102"};
    // The quotes belong to the code typed: the whole text is compared with CODPFA, no pattern has
    // that code, and the list is empty. Taken as part of the statement, the text would match each
    // row instead.
    QTest::newRow("outras emitidas: padrao com aspas") << R::OutrasEmitidas << 1 << Caixas{{"EdPsqCodPfa", "5949' or '1'='1"}} << "" << "NRONFS" << vazio;
    QTest::newRow("outras emitidas: estado") << R::OutrasEmitidas << 1 << Caixas{{"EdPsqUfeGer", "RJ"}} << "" << "NRONFS" << QStringList{"4102"};
    QTest::newRow("outras emitidas: modo restrito nao restringe") << R::OutrasEmitidas << 1 << nada << f << "NRONFS" << QStringList{"4101", "4102"};
    QTest::newRow("outras canceladas: sem filtro") << R::OutrasCanceladas << 1 << nada << "" << "NRONFS" << QStringList{"4104", "4105"};
    QTest::newRow("outras canceladas: periodo pela data da nota") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqDteGr1", "10/03/2026"}} << "" << "NRONFS" << QStringList{"4105"};
    // The two notes keep their cancellation date in different columns: 4105 in DTECAN, 01/04/2026,
    // and 4104 in DTCGER, 08/03/2026. The limit has to read both, and it includes the day given.
    QTest::newRow("outras canceladas: canceladas desde") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqDtcGr1", "01/04/2026"}} << "" << "NRONFS" << QStringList{"4105"};
    QTest::newRow("outras canceladas: canceladas ate") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqDtcGr2", "31/03/2026"}} << "" << "NRONFS" << QStringList{"4104"};
    // Both notes have pattern 5949, and they differ in kind, so code and kind together leave the
    // incoming 4105. The next row gives the kind alone and gets both notes: without a code the
    // kind has no effect.
    QTest::newRow("outras canceladas: padrao e tipo") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqCodPfa", "5949"}, {"EdPsqTipPfa", "Entrada"}} << "" << "NRONFS" << QStringList{"4105"};
    QTest::newRow("outras canceladas: tipo sem padrao") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqTipPfa", "Entrada"}} << "" << "NRONFS" << QStringList{"4104", "4105"};
    QTest::newRow("outras canceladas: padrao sem tipo") << R::OutrasCanceladas << 1 << Caixas{{"EdPsqCodPfa", "5949"}} << "" << "NRONFS" << QStringList{"4104", "4105"};

    // Items invoiced (the period is required): grouped by client, then by date.
    const Caixas tri{{"EdPsqDteFt1", "01/01/2026"}, {"EdPsqDteFt2", "31/03/2026"}};
    // The order shows the grouping: ARRUELA, billed on 12/02 to client 101, comes before CHAPA,
    // billed on 10/02 to client 102. Absent are PORCA, whose FLGSEP is 'Nao', TUBO, whose release
    // has ATUEST 'Nao', and CAIXA, of the returned release 1003.
    QTest::newRow("itens: trimestre") << R::ItensFaturados << 1 << tri << "" << "ITEM"
                                      << QStringList{"001.0001.00001-PARAFUSO", "001.0001.00003-ARRUELA", "002.0001.00001-CHAPA"};
    QTest::newRow("itens: fevereiro") << R::ItensFaturados << 1 << Caixas{{"EdPsqDteFt1", "01/02/2026"}, {"EdPsqDteFt2", "28/02/2026"}} << "" << "ITEM"
                                      << QStringList{"001.0001.00003-ARRUELA", "002.0001.00001-CHAPA"};
    // The extra box is appended to the quarter's dates, because without both dates the search is
    // refused. PORCA and PARAFUSO go with pattern 5102, CHAPA with 5949.
    QTest::newRow("itens: padrao") << R::ItensFaturados << 1 << tri + Caixas{{"EdPsqCodPfa", "5949"}} << "" << "ITEM" << QStringList{"002.0001.00001-CHAPA"};
    QTest::newRow("itens: padrao com aspas") << R::ItensFaturados << 1 << tri + Caixas{{"EdPsqCodPfa", "5102' or '1'='1"}} << "" << "ITEM" << vazio;
    QTest::newRow("itens: tipo de nota") << R::ItensFaturados << 1 << tri + Caixas{{"EdPsqModPfa", "Remessas"}} << "" << "ITEM" << QStringList{"002.0001.00001-CHAPA"};
    QTest::newRow("itens: cliente") << R::ItensFaturados << 1 << tri + Caixas{{"EdPsqCodCli", "101"}} << "" << "ITEM"
                                    << QStringList{"001.0001.00001-PARAFUSO", "001.0001.00003-ARRUELA"};
    // The restricted mode drops the items of releases marked FLGDIF 'Sim', here CHAPA of release
    // 1002. PARAFUSO stays with the mark 'Nao' and ARRUELA with a null one, so null counts as not
    // marked.
    QTest::newRow("itens: modo restrito") << R::ItensFaturados << 1 << tri << f << "ITEM"
                                          << QStringList{"001.0001.00001-PARAFUSO", "001.0001.00003-ARRUELA"};

    // Releases invoiced: returned or cancelled in another month (of any year) still count.
    QTest::newRow("pedidos: sem filtro") << R::PedidosFaturados << 1 << nada << "" << "NUMRES"
                                         << QStringList{"1001", "1001", "1002", "1003", "1005", "1006"};
    // Release 1004 also has INTFIN 'Sim' but is in none of these lists: it was billed on 05/03 and
    // returned on 25/03 of the same month. 1003, returned in April, stays, and so does 1005,
    // billed in March 2025 and cancelled in March 2026: the year is compared along with the month.
    QTest::newRow("pedidos: integraram") << R::PedidosFaturados << 1 << Caixas{{"rgTipo", "Sim"}} << "" << "NUMRES" << QStringList{"1001", "1001", "1003", "1006"};
    QTest::newRow("pedidos: nao integraram") << R::PedidosFaturados << 1 << Caixas{{"rgTipo", "Nao"}} << "" << "NUMRES" << QStringList{"1002", "1005"};
    QTest::newRow("pedidos: estado") << R::PedidosFaturados << 1 << Caixas{{"EdPsqUfeRes", "RJ"}} << "" << "NUMRES" << QStringList{"1002", "1005", "1006"};
    // Order 1001 appears once here: its first release was billed on 15/01 and the second on 12/02.
    // The rows of this report are releases, so an order can be listed as often as it was released.
    QTest::newRow("pedidos: faturados desde") << R::PedidosFaturados << 1 << Caixas{{"EdPsqDteFt1", "01/02/2026"}} << "" << "NUMRES" << QStringList{"1001", "1002", "1003", "1006"};
    QTest::newRow("pedidos: empresa") << R::PedidosFaturados << 1 << Caixas{{"EdPsqCodEmp", "2"}} << "" << "NUMRES" << QStringList{"1006"};
    QTest::newRow("pedidos: tipo de nota") << R::PedidosFaturados << 1 << Caixas{{"EdPsqModPfa", "Transferencias"}} << "" << "NUMRES" << QStringList{"1006"};
    QTest::newRow("pedidos: padrao") << R::PedidosFaturados << 1 << Caixas{{"EdPsqCodPfa", "5949"}} << "" << "NUMRES" << QStringList{"1002", "1006"};
    // 1002 and 1003 are marked FLGDIF 'Sim' and leave the list; the releases of 1001, 1005 and
    // 1006 are marked 'Nao' or not at all. Company 1 is still present, so "filiais" limits this
    // report by the mark and not by the company.
    QTest::newRow("pedidos: modo restrito") << R::PedidosFaturados << 1 << nada << f << "NUMRES" << QStringList{"1001", "1001", "1005", "1006"};

    // Returns of invoices and of releases.
    QTest::newRow("devolucoes: sem filtro") << R::DevolucoesPedidos << 1 << nada << "" << "NUMRES" << QStringList{"1003", "1001", "1099"};
    // The fixture holds more returns than are expected: those of 1002 are marked FLGDIF 'Sim', and
    // the return of the second release of 1001 was not set to 'Concluido'. Neither is listed, with
    // or without a filter.
    QTest::newRow("devolucoes: totais") << R::DevolucoesPedidos << 1 << Caixas{{"rgTipo", "Devoluções Totais"}} << "" << "NUMRES" << QStringList{"1003", "1099"};
    QTest::newRow("devolucoes: parciais") << R::DevolucoesPedidos << 1 << Caixas{{"rgTipo", "Devoluções Parciais"}} << "" << "NUMRES" << QStringList{"1001"};
    QTest::newRow("devolucoes: cliente da liberacao") << R::DevolucoesPedidos << 1 << Caixas{{"EdPsqCodCli", "101"}} << "" << "NUMRES" << QStringList{"1003", "1001"};
    QTest::newRow("devolucoes: realizadas desde") << R::DevolucoesPedidos << 1 << Caixas{{"EdPsqDteCr1", "01/04/2026"}} << "" << "NUMRES" << QStringList{"1003"};
    // The limit is on the billing date of the release: 05/03/2026 for 1003 and 15/01/2026 for
    // 1001. Return 1099 has no release in the database, hence no such date, and drops out.
    QTest::newRow("devolucoes: faturados desde") << R::DevolucoesPedidos << 1 << Caixas{{"EdPsqDteFat1", "01/03/2026"}} << "" << "NUMRES" << QStringList{"1003"};
    QTest::newRow("devolucoes: tipo de operacao") << R::DevolucoesPedidos << 1 << Caixas{{"EdPsqModPfa", "Vendas"}} << "" << "NUMRES" << QStringList{"1003", "1001"};
    QTest::newRow("devolucoes: empresa") << R::DevolucoesPedidos << 1 << Caixas{{"EdPsqCodEmp", "2"}} << "" << "NUMRES" << QStringList{"1099"};
    // 1001, marked 'Nao', is what remains. 1003 comes from a release marked 'Sim', and 1099 has a
    // null mark and no release to take one from.
    QTest::newRow("devolucoes: modo restrito") << R::DevolucoesPedidos << 1 << nada << f << "NUMRES" << QStringList{"1001"};

    // Credits of settlements.
    QTest::newRow("acertos: sem filtro") << R::DevolucoesAcertos << 1 << nada << "" << "NUMRES" << QStringList{"1001", "1002", "1006"};
    QTest::newRow("acertos: diferido") << R::DevolucoesAcertos << 1 << Caixas{{"rgStatus", "Diferido"}} << "" << "NUMRES" << QStringList{"1001"};
    QTest::newRow("acertos: indeferido") << R::DevolucoesAcertos << 1 << Caixas{{"rgStatus", "Indeferido"}} << "" << "NUMRES" << QStringList{"1002", "1006"};
    QTest::newRow("acertos: cliente") << R::DevolucoesAcertos << 1 << Caixas{{"EdPsqCodCli", "102"}} << "" << "NUMRES" << QStringList{"1002", "1006"};
    // The two filters are joined with "and": client 101 has one credit, 1001, and it is
    // 'Diferido'. If either condition alone were enough, the list would not be empty.
    QTest::newRow("acertos: indeferido e cliente") << R::DevolucoesAcertos << 1 << Caixas{{"rgStatus", "Indeferido"}, {"EdPsqCodCli", "101"}} << "" << "NUMRES" << vazio;
    QTest::newRow("acertos: ate") << R::DevolucoesAcertos << 1 << Caixas{{"EdPsqDteCr2", "31/03/2026"}} << "" << "NUMRES" << QStringList{"1001", "1002"};
    QTest::newRow("acertos: vendedor") << R::DevolucoesAcertos << 1 << Caixas{{"EdPsqCodVen", "7"}} << "" << "NUMRES" << QStringList{"1001"};
    QTest::newRow("acertos: modo restrito nao restringe") << R::DevolucoesAcertos << 1 << nada << f << "NUMRES" << QStringList{"1001", "1002", "1006"};
}

// Checks the list and its order, as QCOMPARE on string lists compares position by position, and
// then the count that the label under the grid shows for the same boxes.
void TestRelatoriosGerenciais::filters()
{
    QFETCH(R, relatorio);
    QFETCH(int, empresa);
    QFETCH(Caixas, caixas);
    QFETCH(QString, modo);
    QFETCH(QString, campo);
    QFETCH(QStringList, esperado);
    // The company is in the context before the window opens, as after a normal login. The case of
    // a login changed while the window is open is left to issuedNotesFollowTheLoginOfTheSearch.
    ContextoAtual().codEmp = empresa;
    // The column fetched above has the same name as the method and hides it inside this function,
    // so the call needs the explicit object.
    this->modo(modo);
    abre(relatorio);
    preenche(m_fm, caixas);
    seleciona();
    // Comes before the grid is compared: if the form refused the search with a message, that text
    // is a better explanation than a list of missing rows.
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna(m_fm, campo.toLatin1().constData()), esperado);
    // The count under the grid is the statement's, over the same filters.
    QVERIFY2(m_fm->lbTotais->text().contains(QStringLiteral(": %1").arg(esperado.size())), qPrintable(m_fm->lbTotais->text()));
}

void TestRelatoriosGerenciais::sums_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<Caixas>("caixas");
    QTest::addColumn<QString>("totais");
    // Each figure is the sum of the notes listed by the same filters in filters() (the fixture's
    // values added by hand).
    QTest::newRow("saidas 501+502+503") << R::ResumoSaidas << Caixas{}
        << "Notas: 3   Total de Produtos: 350,00   Total da nota: 395,00   Total ICMS: 63,00   Total IPI: 45,00"
           "   Total PIS: 5,78   Total COFINS: 26,60   Total Frete: 5,00";
    // A filter has to reach the totals as well as the rows. Without 501 the note total is 230 + 55
    // = 285 and the freight falls from 5,00 to 0,00, as that note alone carries freight.
    QTest::newRow("saidas RJ 502+503") << R::ResumoSaidas << Caixas{{"EdPsqUfeRes", "RJ"}}
        << "Notas: 2   Total de Produtos: 250,00   Total da nota: 285,00   Total ICMS: 45,00   Total IPI: 35,00"
           "   Total PIS: 4,13   Total COFINS: 19,00   Total Frete: 0,00";
    // The note total is 120 + 60 + 30 = 210 and the ICMS 21.60 + 7.20 + 3.60 = 32.40. The denied
    // note 507 counts like the two cancelled ones.
    QTest::newRow("canceladas 506+507+508") << R::ResumoCanceladas << Caixas{}
        << "Notas: 3   Total Liberado: 0,00   Total da Nota: 210,00   Total ICMS: 32,40   Total IPI: 12,00";
    QTest::newRow("outras emitidas 4101+4102") << R::OutrasEmitidas << Caixas{}
        << "Notas: 2   Tota Itens S/IPI: 150,00   Tota Itens C/IPI: 165,00   Total ICMS: 18,00   Total IPI: 15,00"
           "   Total PIS: 1,50   Total COFINS: 3,00";
    QTest::newRow("outras canceladas 4104+4105") << R::OutrasCanceladas << Caixas{}
        << "Notas: 2   Total da Nota: 100,00   Total ICMS: 11,00   Total IPI: 8,50";
    // The two releases of order 1001 count separately, giving 6 and not 5, and the amount is 300 +
    // 20 + 150 + 80 + 40 + 10 = 600. The returned 1003 and the cancelled 1005 add their full
    // value.
    QTest::newRow("pedidos: conta liberacoes, nao pedidos") << R::PedidosFaturados << Caixas{}
        << "Pedidos: 6   Total Faturado: 600,00";
    QTest::newRow("pedidos integrados") << R::PedidosFaturados << Caixas{{"rgTipo", "Sim"}}
        << "Pedidos: 4   Total Faturado: 410,00";
    // The discount is taken off for each return: 100 - 10 for 1001, 20 - 0 for 1099 and 80 for the
    // release's return 1003 make 190. The debits are the commissions, 4.50 + 0.50 + 4 = 9, and the
    // IPI is 5 + 1, with nothing from 1003.
    QTest::newRow("devolucoes: liquido do desconto") << R::DevolucoesPedidos << Caixas{}
        << "Devoluções: 3   Total Devolvido: 190,00   Total IPI: 6,00   Total Debitos: 9,00";
    QTest::newRow("acertos") << R::DevolucoesAcertos << Caixas{} << "Devoluções: 3   Crédito Disp: 40,00";
    // Count and amount both follow the option chosen: one credit of 25.50 is left out of the 40.00
    // of the row above, which adds 10 and 4.50 for the two refused ones.
    QTest::newRow("acertos diferidos") << R::DevolucoesAcertos << Caixas{{"rgStatus", "Diferido"}}
        << "Devoluções: 1   Crédito Disp: 25,50";
}

// Compares the whole label, so captions, the three blanks between figures, the order of the
// figures and the decimal comma are all part of what is tested.
void TestRelatoriosGerenciais::sums()
{
    QFETCH(R, relatorio);
    QFETCH(Caixas, caixas);
    QFETCH(QString, totais);
    abre(relatorio);
    preenche(m_fm, caixas);
    seleciona();
    QCOMPARE(m_fm->lbTotais->text(), totais);
}

void TestRelatoriosGerenciais::cancelledNotesShowWhoAndWhen_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<QStringList>("datas");
    QTest::addColumn<QStringList>("usuarios");
    // A reason is joined from two columns. For 506 the blank at the end of 'CLIENTE DESISTIU ' is
    // lost in the join, while for 4105 the blank at the start of ' EM DUPLICIDADE' is kept; the
    // expected texts follow that. Notes without a reason show an empty cell.
    QTest::addColumn<QStringList>("motivos");
    // 506: the cancellation's own columns; 507: a denied NF-e (no date, the user who sent it);
    // 508: the NF-e cancellation's reply date. 4104: the note's own cancellation dialog;
    // 4105: the cancellation road's columns.
    QTest::newRow("comerciais") << R::ResumoCanceladas << QStringList{"05/03/2026", "", "02/04/2026"}
                                << QStringList{"ANA", "BETO", "BETO"} << QStringList{"CLIENTE DESISTIUDA COMPRA", "", ""};
    // In 4104 date, user and reason come from DTCGER, USCGER and OBCGER, in 4105 from DTECAN,
    // USUCAN and the two reason columns. The grid has one column for each, so the report picks
    // whichever set the note has.
    QTest::newRow("outros tipos") << R::OutrasCanceladas << QStringList{"08/03/2026", "01/04/2026"}
                                  << QStringList{"ANA", "BETO"} << QStringList{"ERRO DE DIGITACAO", "NOTA EMITIDA EM DUPLICIDADE"};
}

void TestRelatoriosGerenciais::cancelledNotesShowWhoAndWhen()
{
    QFETCH(R, relatorio);
    QFETCH(QStringList, datas);
    QFETCH(QStringList, usuarios);
    QFETCH(QStringList, motivos);
    // The two reports name their date and reason columns differently, while the user's login has
    // the same name in both, so one flag is enough to choose.
    const bool comercial = relatorio == R::ResumoCanceladas;
    abre(relatorio);
    seleciona();
    QCOMPARE(coluna(m_fm, comercial ? "DTCFAT" : "DTCGER"), datas);
    QCOMPARE(coluna(m_fm, "LOGUSU"), usuarios);
    QCOMPARE(coluna(m_fm, comercial ? "OBSCFT" : "OBCGER"), motivos);
}

// The three rows are, in order, the return of release 1003 from FatDep and the returns 1001 and
// 1099 from FatDev. The lists below are read position by position in that order, so the first
// value is the one a release's return has to fill without a note of its own.
void TestRelatoriosGerenciais::returnsOfBothSources()
{
    abre(R::DevolucoesPedidos);
    seleciona();
    // The release's return: no note of its own, 0 as both note numbers, 0 IPI, its user's login.
    QCOMPARE(coluna(m_fm, "NUMNFS"), (QStringList{"", "601", "699"}));
    // The report's names do not match the table's: its NFSDEV shows the stored NFSCLI, 9001, and
    // its NFSCLI, on the next line, shows the stored NRONFS, 701.
    QCOMPARE(coluna(m_fm, "NFSDEV"), (QStringList{"0", "9001", "9099"}));
    QCOMPARE(coluna(m_fm, "NFSCLI"), (QStringList{"0", "701", "799"}));
    QCOMPARE(coluna(m_fm, "TOTIPI"), (QStringList{"0,00", "5,00", "1,00"}));
    // The user appears as a three-digit code, a hyphen and the login: code 11 of BETO gives
    // "011-BETO".
    QCOMPARE(coluna(m_fm, "LOGUSU"), (QStringList{"011-BETO", "010-ANA", "011-BETO"}));
    // The release's invoicing date; a return whose release is missing shows none.
    QCOMPARE(coluna(m_fm, "DTERES"), (QStringList{"05/03/2026", "15/01/2026", ""}));
    // The client is built in the same way with five digits. Return 1099 has neither a client of
    // its own nor a release to take one from, so only the hyphen is left.
    QCOMPARE(coluna(m_fm, "NOMCLI"), (QStringList{"00101-PAULISTA", "00101-PAULISTA", "-"}));
    // Nothing is written to read it.
    QCOMPARE(Database::scalar("Select count(*) From RDB$RELATIONS Where RDB$RELATION_NAME = 'FATR11'").toInt(), 0);
}

void TestRelatoriosGerenciais::requiredDates_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sem inicio") << "" << "31/03/2026" << "Campo de Preenchimento Obrigatorio não Informado. Periodo Inicial."
                                << "EdPsqDteFt1";
    // The text is what an emptied date box holds: the slashes of its mask with blanks between
    // them. It must count as not filled, although the string is not empty.
    QTest::newRow("sem fim") << "01/01/2026" << "  /  /    " << "Campo de Preenchimento Obrigatorio não Informado. Periodo Final."
                             << "EdPsqDteFt2";
}

// A refused search has three effects, tested together: the message names the missing date, the
// focus goes to that box, and the grid is left as it was.
void TestRelatoriosGerenciais::requiredDates()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    abre(R::ItensFaturados);
    QApplication::setActiveWindow(m_fm);
    // A first search with both dates, then one without: the grid keeps the first search's rows.
    preenche(m_fm, {{"EdPsqDteFt1", "01/01/2026"}, {"EdPsqDteFt2", "31/03/2026"}});
    // This search gives the grid three rows. Without it the last check could not tell a grid left
    // untouched from one that was just never filled.
    seleciona();
    QCOMPARE(coluna(m_fm, "ITEM").size(), 3);
    preenche(m_fm, {{"EdPsqDteFt1", inicio}, {"EdPsqDteFt2", fim}});
    // The answer is queued before the click because the message is modal: the click does not
    // return until somebody has closed it.
    Respostas::ok();
    seleciona();
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // Checked on its own first, as focusWidget gives null when no child of the window has had the
    // focus and the next line would then read through it.
    QVERIFY(m_fm->focusWidget());
    QCOMPARE(m_fm->focusWidget()->objectName(), foco);
    QCOMPARE(coluna(m_fm, "ITEM").size(), 3);
}

void TestRelatoriosGerenciais::restrictedCompanyExit_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome"); // empty: refused
    // Each report gets the same four cases. The accepted ones show that the restriction works both
    // ways: in the "filiais" mode company 2 passes and 1 is refused, and in the "1" mode company 2
    // is refused.
    for (R r : {R::ResumoSaidas, R::ResumoCanceladas, R::OutrasEmitidas, R::OutrasCanceladas, R::ItensFaturados,
                R::PedidosFaturados, R::DevolucoesPedidos, R::DevolucoesAcertos}) {
        // The report's number goes into the row name to keep the names distinct, so that a single
        // failing case can be picked out in the log.
        const int i = int(r);
        QTest::addRow("%d: livre, matriz", i) << r << "" << "1" << "MATRIZ";
        QTest::addRow("%d: filiais, matriz recusada", i) << r << "filiais" << "1" << "";
        QTest::addRow("%d: filiais, filial", i) << r << "filiais" << "2" << "FILIAL RJ";
        QTest::addRow("%d: empresa 1, filial recusada", i) << r << "1" << "2" << "";
    }
}

// Types a company code and leaves the box with Tab, as the check happens on leaving. A company
// outside the mode is treated like one that does not exist, with the same message.
void TestRelatoriosGerenciais::restrictedCompanyExit()
{
    QFETCH(R, relatorio);
    QFETCH(QString, modo);
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    this->modo(modo);
    abre(relatorio);
    auto *cod = m_fm->findChild<QLineEdit *>("EdPsqCodEmp");
    auto *ape = m_fm->findChild<QLineEdit *>("EdPsqApeEmp");
    // Focus is given first because a box can only be left once it has been entered; without it the
    // Tab below would not trigger the check.
    cod->setFocus();
    QTest::keyClicks(cod, codigo);
    // An answer is queued only when a refusal is expected. If the message came up in an accepted
    // case, mostradas would record it and the check further down would fail.
    if (nome.isEmpty())
        Respostas::ok();
    QTest::keyClick(cod, Qt::Key_Tab);
    if (nome.isEmpty()) {
        QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
        // Waits instead of comparing at once, since the return of the focus to the box may take
        // another turn of the event loop after the Tab has moved it on.
        QTRY_COMPARE(m_fm->focusWidget(), cod);
    } else {
        QVERIFY(Respostas::mostradas().isEmpty());
    }
    // Covers both outcomes: the short name of the company found or, after a refusal, an empty box,
    // as the expected name is empty then.
    QCOMPARE(ape->text(), nome);
}

void TestRelatoriosGerenciais::rowsCaption_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("saidas") << R::ResumoSaidas << "Notas Selecionadas";
    QTest::newRow("canceladas") << R::ResumoCanceladas << "Notas Selecionadas";
    QTest::newRow("outras emitidas") << R::OutrasEmitidas << "Notas Selecionadas";
    QTest::newRow("outras canceladas") << R::OutrasCanceladas << "Notas Selecionadas";
    QTest::newRow("itens") << R::ItensFaturados << "Itens Selecionados";
    QTest::newRow("pedidos") << R::PedidosFaturados << "Pedidos Selecionados";
    QTest::newRow("devolucoes") << R::DevolucoesPedidos << "Devoluções Selecionadas";
    QTest::newRow("acertos") << R::DevolucoesAcertos << "Devoluções Selecionadas";
}

// The bold caption naming the rows stands above the grid.
void TestRelatoriosGerenciais::rowsCaption()
{
    QFETCH(R, relatorio);
    QFETCH(QString, titulo);
    abre(relatorio);
    auto *rotulo = m_fm->findChild<QLabel *>(QStringLiteral("lbLinhas"));
    // The label is found by its object name, so a renamed label fails here instead of crashing on
    // the next line.
    QVERIFY(rotulo);
    QCOMPARE(rotulo->text(), titulo);
    QVERIFY(rotulo->isVisible());
    QVERIFY(rotulo->font().bold());
    // Both positions are converted to the window's coordinates before they are compared, since y()
    // alone is relative to each widget's own parent and the two parents may differ.
    QVERIFY(rotulo->mapTo(m_fm, QPoint()).y() < m_fm->grRelatorio->mapTo(m_fm, QPoint()).y());
    delete m_fm.data();
}

void TestRelatoriosGerenciais::patternNameByKind()
{
    // The other-type notes look the pattern up by the kind chosen; the releases' reports, in the
    // outgoing patterns. An unknown code says nothing and still narrows the search.
    abre(R::OutrasCanceladas);
    m_fm->EdPsqCodPfa->setText("5949");
    // setText does not leave the box, so the look-up that belongs to leaving it is called by hand.
    // Code 5949 exists twice, as outgoing and as incoming; with no kind chosen yet the name stays
    // empty.
    m_fm->EdPsqCodPfaExit();
    QCOMPARE(m_fm->EdPsqNomPfa->text(), QString());
    // The code is not typed again: changing the kind alone must repeat the look-up and replace the
    // name, and the next choice must replace it once more.
    preenche(m_fm, {{"EdPsqTipPfa", "Entrada"}});
    QCOMPARE(m_fm->EdPsqNomPfa->text(), QString("OUTRA ENTRADA COM O MESMO CODIGO"));
    preenche(m_fm, {{"EdPsqTipPfa", "Saida"}});
    QCOMPARE(m_fm->EdPsqNomPfa->text(), QString("OUTRA SAIDA"));
    // The first window is deleted before abre makes the second, because m_fm can remember only one
    // of them.
    delete m_fm.data();
    abre(R::PedidosFaturados);
    m_fm->EdPsqCodPfa->setText("5102");
    m_fm->EdPsqCodPfaExit();
    QCOMPARE(m_fm->EdPsqNomPfa->text(), QString("VENDA DE MERCADORIA"));
    m_fm->EdPsqCodPfa->setText("9999");
    // Leaving the box with an unknown code has to clear the name "VENDA DE MERCADORIA" found just
    // before; otherwise the old name would stand beside the new code.
    m_fm->EdPsqCodPfaExit();
    QCOMPARE(m_fm->EdPsqNomPfa->text(), QString());
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // No release has pattern 9999, so the search is empty. A list of releases here would mean that
    // an unknown code was dropped from the filter.
    QCOMPARE(coluna(m_fm, "NUMRES"), QStringList());
}

void TestRelatoriosGerenciais::printedPdf()
{
    abre(R::ResumoSaidas);
    preenche(m_fm, {{"EdPsqUfeRes", "RJ"}, {"EdPsqDteFt1", "01/02/2026"}});
    seleciona();
    QTemporaryDir dir;
    // The handler is queued first because F5 opens the preview as a modal dialog and keyClick does
    // not return before it is closed. For the same reason the captures by reference are still
    // alive when the handler runs.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        // The file is written while the preview is open, as the document belongs to its viewer;
        // the click below then closes the dialog and lets the test continue.
        QVERIFY(p->ppViewer->document()->writePdf(dir.filePath("saidas.pdf")));
        p->bbFim->click();
    });
    QTest::keyClick(m_fm->grRelatorio, Qt::Key_F5);
    // Load gives null when the file is missing or cannot be read, so this also notices a handler
    // that never ran.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(dir.filePath("saidas.pdf"));
    QVERIFY(pdf);
    // The text of the pages is gathered into one string with runs of white space reduced to single
    // blanks, so the phrases looked for do not depend on how the layout is spaced.
    QString texto;
    for (int i = 0; i < pdf->numPages(); ++i)
        texto += pdf->page(i)->text(QRectF()).simplified() + u' ';
    // The title, the company, the filters of the search, the two notes of RJ and their sums.
    for (const char *esperado : {"Resumo de Notas de Saidas - Sintetico", "MATRIZ", "Matriz de Teste", "Estado de : RJ",
                                 "Faturados no Periodo de : 01/02/2026 a", "502", "503", "CARIOCA", "230,00", "55,00",
                                 "285,00", "250,00", "45,00", "19,00"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // PAULISTA is the client of note 501 and 110,00 its total. Their absence shows that the print
    // follows the filtered search and not the whole table.
    QVERIFY(!texto.contains("PAULISTA"));
    QVERIFY(!texto.contains("110,00"));
}

void TestRelatoriosGerenciais::exportFiles_data()
{
    QTest::addColumn<QString>("extensao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("html") << "htm" << "pedidos.htm";
    QTest::newRow("xml") << "xml" << "pedidos.xml";
}

void TestRelatoriosGerenciais::exportFiles()
{
    QFETCH(QString, extensao);
    QFETCH(QString, esperado);
    abre(R::PedidosFaturados);
    // The filter leaves releases 1002, 1005 and 1006; the stored files hold exactly these, so the
    // export is tested on a search and not on the full list.
    preenche(m_fm, {{"EdPsqUfeRes", "RJ"}});
    seleciona();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("pedidos." + extensao);
    // The export is called with a path, without the save dialog. The way through the menu and the
    // dialog is covered by exportProposesItsName.
    QVERIFY(m_fm->Exporta(extensao == "htm" ? GridExport::Format::Html : GridExport::Format::Xml, arquivo));
    // The comparison is by lines, so a difference in line endings between platforms does not
    // matter but any other change in the export's text does.
    QCOMPARE(linhas(le(arquivo)), linhas(le(dados() + esperado)));
    // The proposed name carries the day the report was opened.
    QCOMPARE(RelatorioGrade::nomeProposto(m_fm->declaracao(), GridExport::Format::Html),
             "FatR01" + QDate::currentDate().toString("ddMMyyyy") + ".htm");
}

void TestRelatoriosGerenciais::escAndF5_data()
{
    QTest::addColumn<R>("relatorio");
    // This one flag decides both keys: the reports closed by Esc do not print by F5, and the
    // reports that print by F5 stay open on Esc.
    QTest::addColumn<bool>("escFecha");
    QTest::addColumn<QString>("foco");
    QTest::newRow("saidas") << R::ResumoSaidas << false << "EdPsqUfeRes";
    QTest::newRow("outras canceladas") << R::OutrasCanceladas << false << "EdPsqUfeGer";
    QTest::newRow("itens") << R::ItensFaturados << false << "EdPsqModPfa";
    QTest::newRow("devolucoes") << R::DevolucoesPedidos << true << "EdPsqModPfa";
    QTest::newRow("acertos") << R::DevolucoesAcertos << true << "EdPsqCodEmp";
}

void TestRelatoriosGerenciais::escAndF5()
{
    QFETCH(R, relatorio);
    QFETCH(bool, escFecha);
    QFETCH(QString, foco);
    abre(relatorio);
    QApplication::setActiveWindow(m_fm);
    // The first focus is waited for, as it may arrive only after the window has become active. A
    // null focus widget is turned into an empty name so that the wait can go on instead of
    // crashing.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    // The items report refuses to search without its period, and the message would stop the case;
    // the other reports search with empty boxes.
    if (relatorio == R::ItensFaturados)
        preenche(m_fm, {{"EdPsqDteFt1", "01/01/2026"}, {"EdPsqDteFt2", "31/03/2026"}});
    seleciona();
    // F5 previews the print where the report prints by F5; Esc closes where it closes by Esc.
    bool previu = false;
    // The handler is queued only where a preview is expected. Queued for nothing, it would wait
    // for the next dialog and close that one instead.
    if (!escFecha)
        ModalRunner::enqueue([&](QDialog *d) {
            previu = qobject_cast<TfmPreview *>(d) != nullptr;
            d->reject();
        });
    // The number of dialogs shown so far is noted before the key, so that "nothing opened" can be
    // tested for the reports without F5, where no handler would report a dialog.
    const int antes = int(ModalRunner::history().size());
    QTest::keyClick(m_fm->grRelatorio, Qt::Key_F5);
    QCOMPARE(previu, !escFecha);
    if (escFecha)
        QCOMPARE(int(ModalRunner::history().size()), antes);
    // The window may delete itself on closing, so it is looked at through a pointer that turns
    // null in that case.
    QPointer<TfmRelatorioGerencial> fm = m_fm;
    QTest::keyClick(m_fm->grRelatorio, Qt::Key_Escape);
    // Closed means either deleted or just hidden, and both count. For the reports that ignore Esc
    // the same expression must be false: the window still exists and is visible.
    QCOMPARE(fm.isNull() || !fm->isVisible(), escFecha);
}

void TestRelatoriosGerenciais::printedColumnsWhole_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<QStringList>("cabecalhos");
    // These two headers are also searched for by name. The rows with an empty list only have their
    // texts measured.
    QTest::newRow("saidas") << R::ResumoSaidas << QStringList{"No. Nota", "Total da nota"};
    QTest::newRow("outras canceladas") << R::OutrasCanceladas << QStringList();
    QTest::newRow("itens") << R::ItensFaturados << QStringList();
}

/// The preview of a report wider than the page: every header and every value of its columns is
/// drawn whole, within its column, and the columns stay on the page.
void TestRelatoriosGerenciais::printedColumnsWhole()
{
    QFETCH(R, relatorio);
    QFETCH(QStringList, cabecalhos);
    abre(relatorio);
    if (relatorio == R::ItensFaturados)
        preenche(m_fm, {{"EdPsqDteFt1", "01/01/2026"}, {"EdPsqDteFt2", "31/03/2026"}});
    seleciona();
    // A report without rows would print headers alone, and the test would say nothing about the
    // widths of the values.
    QVERIFY(m_fm->consulta->recordCount() > 0);
    ReportDocument doc;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        // The document is copied, not pointed to, because the viewer that owns it goes away with
        // the dialog and the measuring is done afterwards.
        doc = *p->ppViewer->document();
        d->reject();
    });
    QTest::keyClick(m_fm->grRelatorio, Qt::Key_F5);
    QVERIFY(doc.pageCount() > 0);
    // Measured as the page is drawn, in pixels of 1200 to the inch.
    const double direita = doc.page.sizeMm().width() - doc.page.margins.right();
    QStringList vistos;
    int medidos = 0;
    for (const PlacedItem &p : doc.pages.front().items) {
        // Only texts drawn on a single line are measured. An item that may wrap can be longer than
        // its box without losing anything, and an empty text has no width.
        if ((p.item.kind != ReportItem::Label && p.item.kind != ReportItem::FieldText) || p.item.multiLine
            || p.text.isEmpty())
            continue;
        QFont f(QStringLiteral("DejaVu Sans"));
        // A point is 1/72 inch, so a 6-point text is 6 * 1200 / 72 = 100 pixels high at this
        // resolution. The width measured in these pixels is turned into millimetres with 25.4 /
        // 1200, the unit of the item's rectangle.
        f.setPixelSize(qRound(p.item.fontSize * 1200 / 72));
        f.setBold(p.item.bold);
        const double mm = QFontMetricsF(f).horizontalAdvance(p.text) * 25.4 / 1200;
        QVERIFY2(mm <= p.rect.width(), qPrintable(QString("\"%1\": %2 mm in %3 mm").arg(p.text).arg(mm).arg(p.rect.width())));
        // The hundredth of a millimetre allows for rounding when the columns are scaled to the
        // page; a column that really passes the margin exceeds it.
        QVERIFY2(p.rect.right() <= direita + 0.01, qPrintable(p.text));
        // Columns can be made to fit by shrinking the letters, so a lower limit on the size keeps
        // the test from being met by an unreadable print.
        QVERIFY(p.item.fontSize >= 4.5);
        vistos << p.text;
        ++medidos;
    }
    // Without this, a page whose items were skipped or missing would pass the loop without one
    // measurement.
    QVERIFY(medidos > 10);
    for (const QString &c : cabecalhos)
        QVERIFY2(vistos.contains(c), qPrintable(c));
}

// A release becoming "Faturado" takes its issued invoice's data (date, number, seller, pattern
// and switches: the reports of releases read them), not those of an invoicing of the release
// cancelled before. The note is issued by the issue step's own code. Its rows stay: the cases
// after this one open the demo's database.
void TestRelatoriosGerenciais::releaseTakesItsInvoiceData()
{
    // The shared fixture has no invoicing parameters, as its notes are inserted ready-made.
    // Issuing a note by code takes place only here and in the worlds made by
    // devolucaoPelosFormularios, whose script has the same row.
    Database::exec("INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT) VALUES (1, 12, 66)");
    Database::exec("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, INTFIN, ATUEST)"
                   " VALUES ('5101', 'Saida', 'VENDA DE PRODUCAO', 'Vendas', 'Sim', 'Sim')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS)"
                   " VALUES ('1', '003', '0001', '00001', 'PARAFUSO ESPECIAL', 'PC')");
    // Seller 7, pattern 5101 and state SP are given on the order only. The release inserted below
    // has none of them, so finding them on it afterwards shows that they were carried over by the
    // issue.
    Database::exec("INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA, UFERES, QTPRES)"
                   " VALUES (1, '2026-05-02', 1007, 101, 7, '5101', 'Saida', 'Vendas', 'SP', 1)");
    Database::exec("INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, SITLIB, PEDTIP)"
                   " VALUES (1, '2026-05-02', 1007, 1, 101, 'Concluido', 0)");
    Database::exec("INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,"
                   " ULTQTS, VLULB2, VLQLB2) VALUES (1, '2026-05-02', 1007, 1, 1, '1', '003', '0001', '00001',"
                   " 'PARAFUSO ESPECIAL', 3, 4, 4)");
    // A cancelled first invoicing of the release, of another seller, pattern and state, as an
    // older registration left it (this program never invoices a billed release again).
    Database::exec("INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, TIPPFA, CODCLI, CODVEN, CODPFA,"
                   " MODPFA, UFEFAT, INTFIN, ATUEST, DTEFAT, NRONFS) VALUES (1, '2026-05-02', 1007, 1, 1, 'Cancelado',"
                   " 'Saida', 101, 8, '5949', 'Outros', 'RJ', 'Nao', 'Nao', '2026-05-03', 710)");
    // Libera's result goes straight into emite, which issues the release as printed note 711. The
    // cancelled note above is 710, so the number alone already tells which of the two the release
    // took.
    relatorios::emite(relatorios::libera(1, QDate(2026, 5, 2), 1007, 2), relatorios::Emissao::PapelImpresso, 711);
    // The checks inside the two helpers do not end this test. Without the exit, the queries below
    // would add failures that only follow from the first.
    if (QTest::currentTestFailed())
        return;
    QSqlQuery q = Database::exec("SELECT DTEFAT, NRONFS, CODVEN, CODPFA, MODPFA, UFELIB, INTFIN, ATUEST FROM PedLib"
                                 " WHERE CODEMP = 1 AND NUMRES = 1007");
    QVERIFY(q.next());
    // The date is the day of the run, since the issue has just happened; the cancelled invoicing
    // was dated 03/05/2026.
    QCOMPARE(q.value(0).toDate(), QDate::currentDate());
    QCOMPARE(q.value(1).toInt(), 711);
    // Here and below each value differs from that of the cancelled note: seller 7 and not 8,
    // pattern 5101 and not 5949, "Vendas" and not "Outros", SP and not RJ, and both switches "Sim"
    // and not "Nao". Any mix of the two notes would show. The texts are trimmed to take off
    // padding of the columns.
    QCOMPARE(q.value(2).toInt(), 7);
    QCOMPARE(q.value(3).toString().trimmed(), QString("5101"));
    QCOMPARE(q.value(4).toString().trimmed(), QString("Vendas"));
    QCOMPARE(q.value(5).toString().trimmed(), QString("SP"));
    QCOMPARE(q.value(6).toString().trimmed(), QString("Sim"));
    QCOMPARE(q.value(7).toString().trimmed(), QString("Sim"));
    abre(R::PedidosFaturados);
    preenche(m_fm, {{"EdPsqDteFt1", QDate::currentDate().toString("dd/MM/yyyy")}});
    seleciona();
    // The search from today on reaches the new release through the report as well: it is the
    // table's copy of the invoice data that the filter and the column read.
    QCOMPARE(coluna(m_fm, "NRONFS"), QStringList{"711"});
}

void TestRelatoriosGerenciais::openedFromTheMenuByKeys_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("caminho");
    // Two logins walk the same paths, since a company that issues NF-e and one that issues on
    // paper must both reach these reports.
    for (const char *u : {"DEMO", "NFE"}) {
        QTest::addRow("%s: saidas", u) << u << QStringList{"FAT02", "FAT0203", "FAT020301", "FAT02030101"};
        QTest::addRow("%s: canceladas", u) << u << QStringList{"FAT02", "FAT0203", "FAT020301", "FAT02030102"};
        QTest::addRow("%s: itens", u) << u << QStringList{"FAT02", "FAT0203", "FAT020301", "FAT02030103"};
        QTest::addRow("%s: outras emitidas", u) << u << QStringList{"FAT02", "FAT0203", "FAT020302", "FAT02030201"};
        QTest::addRow("%s: outras canceladas", u) << u << QStringList{"FAT02", "FAT0203", "FAT020302", "FAT02030202"};
        QTest::addRow("%s: devolucoes", u) << u << QStringList{"FAT02", "FAT0203", "FAT020306", "FAT02030601"};
        QTest::addRow("%s: acertos", u) << u << QStringList{"FAT02", "FAT0203", "FAT020306", "FAT02030602"};
        // This report hangs one level higher than the others, so its path has three steps and its
        // entry is opened from the second submenu.
        QTest::addRow("%s: pedidos", u) << u << QStringList{"FAT02", "FAT0203", "FAT020307"};
    }
}

// Last: each case opens the demo's database.
// The menu by keys: Alt+M opens "Movimentações", the arrows reach each entry, Right opens a
// submenu and Enter the report; its search runs on the demo's data without a message.
void TestRelatoriosGerenciais::openedFromTheMenuByKeys()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, caminho);
    // The old database is closed first, and the demo's is made anew for each row, so a case does
    // not depend on what an earlier one did in it.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    registraRelatorios();
    LimpaGlobais();
    auto *pri = new TfmManPri;
    // The main window has no parent, so the guard deletes it on the normal end as well as on an
    // early return from a failed check. The report windows opened inside it go with it.
    const auto apaga = qScopeGuard([pri] { delete pri; });
    // The login dialog comes up during the first activation of the main window, so its handler
    // must be waiting before show is called.
    entraComo(usuario);
    pri->show();
    // Waits until the first activation, login included, is over. Keys sent before that would go to
    // a window that is not ready to open its menus.
    QTRY_COMPARE(pri->PrimeiraAtivacao, QString("N"));
    QCOMPARE(pri->EmpresaNFe, usuario == "NFE");
    pri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pri));
    QTest::keyClick(pri, Qt::Key_M, Qt::AltModifier);
    // The first entry of the path is the menu already opened by Alt+M, so the walk starts at the
    // second. For "saidas" it goes down to FAT0203 and FAT020301, each opened with Right, and ends
    // with Enter on FAT02030101.
    for (int i = 1; i < caminho.size(); ++i) {
        QMenu *menu = pri->acao(caminho.at(i - 1))->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction *alvo = pri->acao(caminho.at(i));
        // An entry that is hidden or disabled for this login is reported by its command here; the
        // arrows would only pass over it.
        QVERIFY2(alvo && alvo->isVisible() && alvo->isEnabled(), qPrintable(caminho.at(i)));
        // The number of presses is limited because a menu wraps round at its end: an entry that
        // cannot be reached would keep the loop going for ever. The comparison after it then fails
        // with the entry last reached.
        for (int n = 0; n < 60 && menu->activeAction() != alvo; ++n)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), alvo);
        QTest::keyClick(menu, alvo->menu() ? Qt::Key_Right : Qt::Key_Return);
    }
    // The window is asked for by the command that ends the path, so it also shows that the menu
    // opened the right entry and not just some window.
    QPointer<QWidget> w = pri->formularioAberto(caminho.constLast());
    QTRY_VERIFY(w);
    auto *fm = qobject_cast<TfmRelatorioGerencial *>(w.data());
    QVERIFY(fm);
    // The window fits the workspace of a 1366-pixel-wide screen: however many columns the
    // report has, its frame and close button are not pushed off the right edge.
    const int largura = TfmManPri::subJanela(fm)->minimumSizeHint().width();
    QVERIFY2(largura <= 1366, qPrintable(QString::number(largura)));
    // The wide period satisfies the two required dates and takes in the demo's data without
    // knowing its days.
    if (fm->relatorio() == R::ItensFaturados)
        preenche(fm, {{"EdPsqDteFt1", "01/01/2020"}, {"EdPsqDteFt2", "31/12/2030"}});
    // The button is clicked directly because seleciona works on m_fm, which belongs to windows
    // opened by abre and is empty here.
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    // An active query proves that the statement ran, also when the demo has no row for it; the
    // number of rows is not tested.
    QVERIFY(fm->consulta->isActive());
    fm->close();
}

// A return of the whole invoice, typed in the returns' forms, is a total return: the report
// reads it from the items the database keeps (the header's FLGTOT, which no form writes, said
// every return was partial).
void TestRelatoriosGerenciais::wholeReturnByTheFormsIsTotal_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("pedidos");
    QTest::newRow("totais") << "Devoluções Totais" << QStringList{"2"};
    // The counterpart of the row above: a return wrongly taken for partial would appear here and
    // be missing there.
    QTest::newRow("parciais") << "Devoluções Parciais" << QStringList{};
    QTest::newRow("todos") << "Todos" << QStringList{"2"};
}

void TestRelatoriosGerenciais::wholeReturnByTheFormsIsTotal()
{
    QFETCH(QString, tipo);
    QFETCH(QStringList, pedidos);
    // The guard is kept until the end of the test, so the window is closed and the fixture
    // database comes back after the last check. Calling the helper as a bare statement would undo
    // the world before the report opened.
    const auto deVolta = devolucaoPelosFormularios(QString::fromUtf8(RG_DEVOLUCAO_PELOS_FORMULARIOS));
    if (QTest::currentTestFailed())
        return;
    // Typing the invoice and the return may have shown messages and used answers. They are cleared
    // so that the check below sees only what the report itself shows.
    Respostas::limpa();
    abre(R::DevolucoesPedidos);
    preenche(m_fm, {{"rgTipo", tipo}});
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna(m_fm, "NUMRES"), pedidos);
}

// A return typed in the returns' forms: listed by the reports of returns (the returned orders by
// the kind its items make it, the returned items, the per-state map) unless its release is kept
// apart (PedLib.FLGDIF "Sim"), which the returns list shows with the red lamp. A partial return
// used to be marked as kept apart itself, and no report of returns listed it.
void TestRelatoriosGerenciais::returnByTheFormsFollowsItsRelease_data()
{
    QTest::addColumn<bool>("doisItens"); // the invoice also has an item the return leaves
    // The mark is on the release, not on the return. The forms do not type it; the test writes it
    // in the script before the return is made.
    QTest::addColumn<bool>("diferida");  // the release is kept apart
    QTest::addColumn<QString>("tipo");   // the kind it is listed under; empty: not listed
    QTest::newRow("inteira") << false << false << "Devoluções Totais";
    QTest::newRow("parcial") << true << false << "Devoluções Parciais";
    QTest::newRow("liberacao diferida") << false << true << "";
}

// Follows one return through four windows: the returned orders, the returned items, the map by
// state and the list of returns. The first three must agree on whether it is listed, and the last
// must find it in each case.
void TestRelatoriosGerenciais::returnByTheFormsFollowsItsRelease()
{
    QFETCH(bool, doisItens);
    QFETCH(bool, diferida);
    QFETCH(QString, tipo);
    // The returns' pattern posts stock (the returned-items report reads those only); the
    // release's mark is master data of the suite.
    QString mundo = QString::fromUtf8(RG_DEVOLUCAO_PELOS_FORMULARIOS)
                    + QStringLiteral("UPDATE EstPfa SET ATUEST = 'Sim' WHERE CODPFA = 'DEV-OE';\n");
    // With the nut of 50.00 on the invoice, returning the bolt leaves something behind, which
    // makes the return partial. Without it the same typing returns the whole invoice.
    if (doisItens)
        mundo += QString::fromUtf8(RG_SEGUNDO_ITEM);
    // Added at the end of the script because the update needs the release inserted before it.
    // Running it after the return would be too late if the mark is copied when the return is made.
    if (diferida)
        mundo += QStringLiteral("UPDATE PedLib SET FLGDIF = 'Sim' WHERE CODEMP = 1 AND NUMRES = 2;\n");
    const auto deVolta = devolucaoPelosFormularios(mundo);
    if (QTest::currentTestFailed())
        return;
    Respostas::limpa();
    // An empty kind stands for "not listed", so this flag turns the expected row into an empty
    // list, the count 1 into 0 and the value 200 into 0 below.
    const bool listada = !tipo.isEmpty();

    // "Devoluções de Pedidos": every kind, then the kind expected.
    abre(R::DevolucoesPedidos);
    preenche(m_fm, {{"rgTipo", "Todos"}});
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna(m_fm, "NUMRES"), listada ? QStringList{"2"} : QStringList{});
    if (listada) {
        // The same window searches again with a narrower option, which also shows that the second
        // search replaces the rows of the first.
        preenche(m_fm, {{"rgTipo", tipo}});
        seleciona();
        QCOMPARE(coluna(m_fm, "NUMRES"), QStringList{"2"});
    }
    delete m_fm.data();

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The returned items (by item): the bolt, one piece.
    {
        // These reports are windows of another class than m_fm can hold, so each block keeps its
        // own pointer. The braces end its life, and with it the guard below closes the window
        // before the next report opens.
        QPointer<TfmRelatorioGrade> fm;
        relatorios::abre(fm, QStringLiteral("FAT02050501"), QStringLiteral("RMA"));
        if (QTest::currentTestFailed())
            return;
        const auto fecha = qScopeGuard([&fm] { delete fm.data(); });
        relatorios::digita(fm, "EdPsqCodEmp", QStringLiteral("1"), true);
        // The class box is emptied because this report opens with a class already typed in; the
        // remaining filters are the company and the day.
        relatorios::digita(fm, "EdCodClp", QString(), true);
        // Both limits are today, since the return was typed with the current date. A run that
        // crosses midnight between the typing and this search would look at the wrong day.
        relatorios::digita(fm, "EdPsqDteres1", hoje, true);
        relatorios::digita(fm, "EdPsqDteres2", hoje, true);
        QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
        QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
        Query *q = fm->consulta;
        // Fetched to the end first, so that recordCount is the size of the result and not the
        // number of rows read so far.
        q->fetchAll();
        QCOMPARE(q->recordCount(), listada ? 1 : 0);
        // The quantities are compared as texts after both were rounded to two places, so 1 and
        // 1.00 count as equal whatever scale the database uses. A null quantity reads as zero and
        // fails against the one piece expected.
        if (listada)
            QCOMPARE(Decimal::fromVariant(q->valueAt(0, q->findField("QTDDEV")->index())).value_or(Decimal()).rounded(2).toString(),
                     Decimal(1).rounded(2).toString());
    }
    // The per-state map of the return's day: the bolt's 200.00 back in the order's state.
    {
        QPointer<TfmRelatorioGrade> fm;
        relatorios::abre(fm, QStringLiteral("FAT02030802"), QStringLiteral("Unidades da Federação"));
        if (QTest::currentTestFailed())
            return;
        const auto fecha = qScopeGuard([&fm] { delete fm.data(); });
        relatorios::digita(fm, "EdPsqCodEmp", QStringLiteral("1"));
        relatorios::digita(fm, "EdPsqDteres1", QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        relatorios::digita(fm, "EdPsqDteres2", QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
        QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
        Query *q = fm->consulta;
        q->fetchAll();
        // Adds up the rows of RJ and starts from zero, so a map without that state gives 0, which
        // is what the case of the release kept apart expects.
        Decimal devolvido;
        for (int r = 0; r < q->recordCount(); ++r)
            if (q->valueAt(r, q->findField("UFERES")->index()).toString().trimmed() == QLatin1String("RJ"))
                devolvido += Decimal::fromVariant(q->valueAt(r, q->findField("TOTDEV")->index())).value_or(Decimal());
        // The amount is 200 for the partial return as well: the nut stays with the customer and
        // adds nothing.
        QCOMPARE(devolvido.rounded(2).toString(), (listada ? Decimal(200) : Decimal()).rounded(2).toString());
    }
    // The returns list, the return found by the customer's note: the lamp, red for a release
    // kept apart only.
    {
        const std::unique_ptr<TfmManEno> lista = relatorios::devolucoesDaNotaDoCliente(QStringLiteral("4002"));
        QVERIFY(lista);
        // The return exists in the three cases, also where the reports leave it out. This proves
        // that an empty report comes from the mark and not from a return that was never saved.
        QCOMPARE(lista->FatDev->recordCount(), 1);
        // The colour is read from a property of the panel and compared with the flag itself, so
        // the lamp must be off for the two other cases as much as it must be on for this one.
        QCOMPARE(lista->pnMarca->property("vermelho").toBool(), diferida);
    }
}

void TestRelatoriosGerenciais::issuedNotesFollowTheLoginOfTheSearch_data()
{
    QTest::addColumn<int>("aberto");   // the company logged when the window opened
    QTest::addColumn<int>("pesquisa"); // the company logged at the search ("Mudar Usuario" since)
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("aberto no papel, pesquisa na NF-e") << 1 << 2 << QStringList{"502", "504"};
    // The lists are those of filters() for the two companies: 502 is in both, as it was printed
    // and sent, and the others show which rule was used.
    QTest::newRow("aberto na NF-e, pesquisa no papel") << 2 << 1 << QStringList{"501", "502", "503"};
}

// The window stays open when another login comes in: its search lists the notes issued as the
// company logged now issues them (sent NF-e, printed paper notes), as the same search made in
// a window opened by that login.
void TestRelatoriosGerenciais::issuedNotesFollowTheLoginOfTheSearch()
{
    QFETCH(int, aberto);
    QFETCH(int, pesquisa);
    QFETCH(QStringList, esperado);
    ContextoAtual().codEmp = aberto;
    abre(R::ResumoSaidas);
    // Changing the context behind the open window is what a new login does to it. If the company
    // had been stored when the window was made, the search would still give the list of the first
    // login.
    ContextoAtual().codEmp = pesquisa;
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna(m_fm, "NRONFS"), esperado);
}

void TestRelatoriosGerenciais::filtersTakeTabInScreenOrder_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("primeira"); // the pick list that opens the filters, if any
    // The commands go beyond the reports of this class, as the forms share the same filter area.
    // An empty second value means that no particular box has to come first.
    for (const char *c : {"FAT02030101", "FAT02030102", "FAT02030103", "FAT02030201", "FAT02030202", "FAT02030601",
                          "FAT02030602", "FAT02030603", "FAT020307", "FAT02030801", "FAT02030802", "FAT02030803",
                          "FAT02030804", "FAT02050501", "FAT02050502", "FAT02050503", "FAT02050504"})
        QTest::newRow(c) << c << QString();
    QTest::newRow("custos") << "FAT020303" << "EdPsqModPfa";
    QTest::newRow("faturamento diario") << "FAT020305" << "EdPsqModPfa";
    QTest::newRow("global") << "FAT020310" << "EdPsqUfeRes";
}

// A clerk tabs through the filters as the screen shows them, row by row and left to right, and
// reaches "Selecionar" after the last: the pick lists stand where their report puts them (a
// report that opens with its kind of note shows it first), and the form's own boxes come before
// the buttons, not after them.
void TestRelatoriosGerenciais::filtersTakeTabInScreenOrder()
{
    QFETCH(QString, comando);
    QFETCH(QString, primeira);
    registraRelatorios();
    registraDevolucoes();
    // The item reports of RMA open with the class "1" typed in.
    Database::exec(QStringLiteral("update or insert into EstClp (CodClp, NomClp) values ('1', 'ACABADO') matching (CodClp)"));
    // The form is made through the registered commands, the way the menu does it, so the order
    // tested is that of the finished window with its options applied.
    QPointer<QWidget> fm = CriaFormulario(comando, QString(), nullptr);
    const auto fecha = qScopeGuard([&fm] { delete fm.data(); });
    auto *rel = qobject_cast<TfmRelatorioGrade *>(fm.data());
    QVERIFY(rel);
    rel->show();
    QApplication::setActiveWindow(rel);
    QVERIFY(QTest::qWaitForWindowActive(rel));
    // The search button's parent is taken as the filter area, which keeps the grid and the rest of
    // the window out of the comparison.
    QWidget *area = rel->bSelecionar->parentWidget();
    // Takes the middle of the left edge, in coordinates of the area. Controls of one line may have
    // different heights, and their tops would then differ although they look aligned.
    const auto ondeEsta = [area](QWidget *w) { return w->mapTo(area, QPoint(0, w->height() / 2)); };
    // What Tab should reach: each control of the area that takes it, not the inside of another.
    QList<QWidget *> esperados;
    // Hidden and disabled controls do not take Tab and are left out. So are radio buttons, because
    // an exclusive group takes Tab at one of them only and which one depends on the option
    // checked.
    for (QWidget *w : area->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(area) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QRadioButton *>(w))
            continue;
        // Some controls are made of others, like the text field inside an editable list. If a
        // parent below the area takes Tab itself, the inner one is not a stop of its own and is
        // not expected.
        bool dentro = false;
        for (QWidget *p = w->parentWidget(); p && p != area; p = p->parentWidget())
            dentro = dentro || (p->focusPolicy() & Qt::TabFocus);
        if (!dentro)
            esperados << w;
    }
    // Controls whose middles differ by no more than 4 pixels stand on the same line and are
    // ordered from left to right; otherwise the higher one comes first. With middles at 100 and
    // 103 the x decides, with 100 and 130 the y.
    std::sort(esperados.begin(), esperados.end(), [&](QWidget *a, QWidget *b) {
        const QPoint pa = ondeEsta(a), pb = ondeEsta(b);
        return qAbs(pa.y() - pb.y()) > 4 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QVERIFY(esperados.size() > 2);
    if (!primeira.isEmpty())
        QCOMPARE(esperados.constFirst()->objectName(), primeira);
    esperados.constFirst()->setFocus();
    QList<QWidget *> visitados{QApplication::focusWidget()};
    // The walk ends at the search button or after 60 steps, so a form whose Tab goes in a circle
    // without reaching the button fails in the comparison instead of hanging.
    for (int i = 0; i < 60 && visitados.constLast() != rel->bSelecionar; ++i) {
        // Leaving a box may run a check with a message. The queued answer keeps such a message
        // from blocking the walk, the next check reports its text, and an answer that was not
        // needed is cleared before the following step.
        Respostas::okVarias(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
        Respostas::limpa();
        QWidget *agora = QApplication::focusWidget();
        // A group of options takes Tab at its checked option only.
        if (!qobject_cast<QRadioButton *>(agora))
            visitados << agora;
    }
    // The expected list is cut at the search button, as the walk stops there; what comes after it
    // on screen is not compared. A position above 0 means that the button was found and that at
    // least one filter stands before it.
    const qsizetype ate = esperados.indexOf(rel->bSelecionar);
    QVERIFY(ate > 0);
    QStringList quer, veio;
    for (qsizetype i = 0; i <= ate; ++i)
        quer << esperados.at(i)->objectName();
    // A step that left no widget with the focus is shown as "(nenhum)" so that the failure prints
    // the place where the chain broke.
    for (QWidget *w : visitados)
        veio << (w ? w->objectName() : QStringLiteral("(nenhum)"));
    QCOMPARE(veio, quer);
}

void TestRelatoriosGerenciais::kindOfNoteWhereDeclared_data()
{
    QTest::addColumn<R>("relatorio");
    // Three stops are enough to show where the kind of note stands: before the company box,
    // whether it is the first control or the second.
    QTest::addColumn<QStringList>("caminho"); // the box the report opens on, then each Tab
    QTest::newRow("saidas") << R::ResumoSaidas << QStringList{"EdPsqUfeRes", "EdPsqModPfa", "EdPsqCodEmp"};
    QTest::newRow("canceladas") << R::ResumoCanceladas << QStringList{"EdPsqUfeRes", "EdPsqModPfa", "EdPsqCodEmp"};
    QTest::newRow("outras emitidas") << R::OutrasEmitidas << QStringList{"EdPsqUfeGer", "EdPsqTipPfa", "EdPsqCodEmp"};
    QTest::newRow("itens") << R::ItensFaturados << QStringList{"EdPsqModPfa", "EdPsqCodEmp", "EdPsqCodCli"};
    QTest::newRow("devolucoes") << R::DevolucoesPedidos << QStringList{"EdPsqModPfa", "EdPsqCodEmp", "EdPsqCodCli"};
    QTest::newRow("pedidos") << R::PedidosFaturados << QStringList{"EdPsqUfeRes", "EdPsqModPfa", "EdPsqCodEmp"};
}

// The kind of note stands where the report puts it, near the top: a report that opens on it
// goes on to the company with Tab, not to "Selecionar" past every filter.
void TestRelatoriosGerenciais::kindOfNoteWhereDeclared()
{
    QFETCH(R, relatorio);
    QFETCH(QStringList, caminho);
    abre(relatorio);
    // The walk may start only after the window has placed its first focus; a Tab sent before that
    // would start from nowhere.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), caminho.constFirst());
    QStringList veio{caminho.constFirst()};
    // Each key goes to the widget that has the focus at that moment, as a real keyboard would send
    // it, and the whole path is compared at the end so that a failure shows where it turned off.
    for (qsizetype i = 1; i < caminho.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        veio << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(veio, caminho);
}

void TestRelatoriosGerenciais::printedPeriodCaption_data()
{
    QTest::addColumn<R>("relatorio");
    // The two boxes are named in the data because the reports call their period differently:
    // billing, issue or return date.
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("linha");
    QTest::newRow("saidas") << R::ResumoSaidas << "EdPsqDteFt1" << "EdPsqDteFt2"
                            << "Faturados no Periodo de : 01/02/2026 a 28/02/2026";
    QTest::newRow("canceladas") << R::ResumoCanceladas << "EdPsqDteFt1" << "EdPsqDteFt2"
                                << "Faturados no Periodo de : 01/02/2026 a 28/02/2026";
    QTest::newRow("outras emitidas") << R::OutrasEmitidas << "EdPsqDteGr1" << "EdPsqDteGr2"
                                     << "Emitidas no Periodo de : 01/02/2026 a 28/02/2026";
    QTest::newRow("itens") << R::ItensFaturados << "EdPsqDteFt1" << "EdPsqDteFt2"
                           << "Faturados no Periodo de : 01/02/2026 a 28/02/2026";
    // The fixture has no return in February 2026, so this search finds nothing. The header has to
    // name the period all the same, since it describes the search and not the rows.
    QTest::newRow("devolucoes") << R::DevolucoesPedidos << "EdPsqDteCr1" << "EdPsqDteCr2"
                                << "Realizadas no Periodo de : 01/02/2026 a 28/02/2026";
}

// The printed header names the period as every other filter, "caption : value", in the words
// of the report's print.
void TestRelatoriosGerenciais::printedPeriodCaption()
{
    QFETCH(R, relatorio);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, linha);
    abre(relatorio);
    // Only the digits are typed; the slashes seen in the expected line come from the date box.
    relatorios::digita(m_fm, qPrintable(de), QStringLiteral("01022026"));
    relatorios::digita(m_fm, qPrintable(ate), QStringLiteral("28022026"));
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    const QStringList textos = relatorios::textosDocumento(m_fm->documento());
    // The line has to be one whole text of the document, equal from the first letter to the last.
    // If it is not there, the message lists the texts that contain "Periodo", which shows what was
    // printed instead.
    QVERIFY2(textos.contains(linha), qPrintable(textos.filter(QStringLiteral("Periodo")).join(u'|')));
}

void TestRelatoriosGerenciais::previewGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("foco"); // where F5 is pressed
    QTest::newRow("na grade") << "grFat";
    QTest::newRow("num filtro") << "EdPsqCodCli";
}

// F5 previews the print; once the preview is closed the clerk goes on where F5 was pressed: the
// arrows still move the grid, or the box being typed still takes the typing.
void TestRelatoriosGerenciais::previewGivesTheFocusBack()
{
    QFETCH(QString, foco);
    abre(R::ResumoSaidas);
    seleciona();
    // The widget is looked up by name because one row means the grid and the other a text box, and
    // the test treats both alike.
    QWidget *w = m_fm->findChild<QWidget *>(foco);
    QVERIFY(w);
    w->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w);
    bool previu = false;
    ModalRunner::enqueue([&](QDialog *d) {
        previu = qobject_cast<TfmPreview *>(d) != nullptr;
        d->reject();
    });
    // The key is sent to the widget under test itself. keyClick returns when the preview has been
    // closed by the handler, so the focus can be examined right after it.
    QTest::keyClick(w, Qt::Key_F5);
    QVERIFY(previu);
    // The window's own focus (offscreen, no window is active again once the preview is gone).
    QCOMPARE(m_fm->focusWidget() ? m_fm->focusWidget()->objectName() : QString(), foco);
}

void TestRelatoriosGerenciais::exportProposesItsName_data()
{
    QTest::addColumn<R>("relatorio");
    // The format travels as an int and is cast back when used, which spares a meta-type
    // declaration like the one made for the report's enumeration.
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("esperado"); // %1: the day the report was opened
    const int html = int(GridExport::Format::Html), planilha = int(GridExport::Format::Xlsx),
              xml = int(GridExport::Format::Xml);
    QTest::newRow("canceladas html") << R::ResumoCanceladas << html << "FatR01%1.htm";
    // The same report gives "FatR01" for the page and "FATR01" for XML: the prefix changes case
    // with the format, and the extension stays in lower case.
    QTest::newRow("canceladas xml") << R::ResumoCanceladas << xml << "FATR01%1.xml";
    QTest::newRow("outras emitidas planilha") << R::OutrasEmitidas << planilha << "FatR04%1.xlsx";
    QTest::newRow("outras emitidas xml") << R::OutrasEmitidas << xml << "FATR04%1.xml";
    QTest::newRow("outras canceladas xml") << R::OutrasCanceladas << xml << "FATR05%1.xml";
    QTest::newRow("pedidos xml") << R::PedidosFaturados << xml << "FATR01%1.xml";
    QTest::newRow("saidas xml") << R::ResumoSaidas << xml << "Resumo de Notas de Saidas - Sintetico.xml";
    QTest::newRow("devolucoes html") << R::DevolucoesPedidos << html
                                     << "Devoluções de Pedidos Realizadas no Periodo.htm";
}

// The grid's pop-up menu exports to the file the clerk accepts in the save dialog, which proposes
// the report's name: a prefix with the day the report was opened (upper case for XML), or its
// title.
void TestRelatoriosGerenciais::exportProposesItsName()
{
    QFETCH(R, relatorio);
    QFETCH(int, formato);
    QFETCH(QString, esperado);
    abre(relatorio);
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    // Reports named by their title have no marker, and calling arg on such a text would only
    // produce a warning. The day comes from the window's own opening time, not from the clock, so
    // it is right even if midnight passes in between.
    if (esperado.contains("%1"))
        esperado = esperado.arg(m_fm->abertura().toString("ddMMyyyy"));
    QTemporaryDir dir;
    // The helper accepts the name that the dialog proposes, puts the file into the temporary
    // folder and returns the name, so this line tests the proposal and the next one the file.
    QCOMPARE(relatorios::exportaComoProposto(m_fm, GridExport::Format(formato), QDir(dir.path())), esperado);
    // size() is 0 for a file that does not exist, so this covers a missing file as well as an
    // empty one.
    QVERIFY(QFileInfo(dir.filePath(esperado)).size() > 0);
}

void TestRelatoriosGerenciais::printedPatternWithItsName_data()
{
    QTest::addColumn<R>("relatorio");
    QTest::addColumn<Caixas>("caixas");
    QTest::addColumn<QString>("linha");
    // The same code 5949 carries two descriptions, and the kind chosen decides which one is
    // printed. The items report has no kind in its boxes and takes the outgoing description.
    QTest::newRow("outras emitidas") << R::OutrasEmitidas << Caixas{{"EdPsqTipPfa", "Saida"}}
                                     << "Padrão de Faturamento : 5949 - OUTRA SAIDA";
    QTest::newRow("outras canceladas, entrada") << R::OutrasCanceladas << Caixas{{"EdPsqTipPfa", "Entrada"}}
                                                << "Padrão de Faturamento : 5949 - OUTRA ENTRADA COM O MESMO CODIGO";
    QTest::newRow("itens") << R::ItensFaturados
                           << Caixas{{"EdPsqDteFt1", "01/01/2026"}, {"EdPsqDteFt2", "31/03/2026"}}
                           << "Padrão de Faturamento : 5949 - OUTRA SAIDA";
}

// The printed header names the billing pattern of the search with its description, as the box
// beside the code showed it.
void TestRelatoriosGerenciais::printedPatternWithItsName()
{
    QFETCH(R, relatorio);
    QFETCH(Caixas, caixas);
    QFETCH(QString, linha);
    abre(relatorio);
    // The kind is set before the code is typed, so the look-up made for the code already knows it;
    // the name found there is what the print has to repeat.
    preenche(m_fm, caixas);
    relatorios::digita(m_fm, "EdPsqCodPfa", QStringLiteral("5949"), true);
    seleciona();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    const QStringList textos = relatorios::textosDocumento(m_fm->documento());
    // Only the plain letters "Padr" are used to pick the texts for the failure message, which
    // keeps the accent of "Padrão" out of the search.
    QVERIFY2(textos.contains(linha), qPrintable(textos.filter(QStringLiteral("Padr")).join(u'|')));
}

// The moc output is included after this because the class with Q_OBJECT is declared in a .cpp;
// without that include its slots would have no meta-object code and the program would not link.
QUARVEL_TEST_MAIN(TestRelatoriosGerenciais)
#include "tst_relatorios_gerenciais.moc"
