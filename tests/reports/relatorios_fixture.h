#pragma once

// What the report tests share: the notes they read made by the program's own code (the issue
// step, the send road's record of the authorisation, the cancellation), the notes the customer
// issued and the returns typed in their own forms as a clerk types them, the filter boxes typed
// as a clerk types them, and a printed PDF read back as text.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <poppler-qt6.h>

#include "cancellation/CancelamentoNota.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "invoice/LiberacoesFaturamento.h"
#include "invoice/TiposComerciais.h"
#include "lists/TfmRelatorioGrade.h"
#include "nfe/RespostaNFe.h"
#include "notebase/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "Respostas.h"
#include "../returns/estrada_nota_cliente_fixture.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManCdv.h"
#include "returns/TfmManDCl.h"
#include "returns/TfmManDc2.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManEno.h"
#include "returns/TfmManEno.h"
#include "sending/EnviarNFeVenda.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace relatorios {

/// The login the report tests start from: user 5, every right, no restricted company mode;
/// the company's short name when one is given.
inline void contextoPadrao(const QString &apeEmp = {})
{
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    if (!apeEmp.isNull())
        ContextoAtual().apeEmp = apeEmp;
    gDireitos = QStringLiteral("SSSSS");
}

/// The text of every page of a printed PDF, each page's blanks simplified.
inline QString textoPdf(const QString &arquivo)
{
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(arquivo);
    if (!pdf)
        return {};
    QString texto;
    for (int i = 0; i < pdf->numPages(); ++i)
        texto += pdf->page(i)->text(QRectF()).simplified() + u' ';
    return texto;
}

/// Opens the report as its menu command does (the command's form, given `caption`) and shows it;
/// its window is titled `titulo` when one is given.
template <class Janela>
void abre(QPointer<Janela> &fm, const QString &comando, const QString &caption, const QString &titulo = {})
{
    QVERIFY2(FormularioDisponivel(comando), qPrintable(comando));
    fm = qobject_cast<Janela *>(CriaFormulario(comando, caption, nullptr));
    QVERIFY(fm);
    fm->show();
    QVERIFY(QTest::qWaitForWindowExposed(fm));
    if (!titulo.isNull())
        QCOMPARE(fm->windowTitle(), titulo);
}

/// Every text of a report document's pages, each line of a text of several lines apart.
inline QStringList textosDocumento(const ReportDocument &doc)
{
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const QString &t : doc.texts(i))
            out << t.split(u'\n');
    return out;
}

/// The text printed after the first occurrence of a caption (a total's value).
inline QString valorApos(const QStringList &textos, const QString &titulo)
{
    const int i = int(textos.indexOf(titulo));
    return i >= 0 ? textos.value(i + 1) : QStringLiteral("(sem %1)").arg(titulo.trimmed());
}

/// The texts of the preview the form opens on F5, closed again.
inline QStringList previa(QWidget *fm)
{
    QStringList textos;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        textos = textosDocumento(*p->ppViewer->document());
        p->bbFim->click();
    });
    QTest::keyClick(fm, Qt::Key_F5);
    return textos;
}

/// Types `texto` over what the box `caixa` of the form holds; with `sai`, Tab leaves the box
/// (its exit checks and names what was typed).
/// The report's export to `formato` through its save dialog, accepted as proposed into `pasta`:
/// the file name the dialog proposed.
inline QString exportaComoProposto(TfmRelatorioGrade *fm, GridExport::Format formato, const QDir &pasta)
{
    QString proposto;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        QVERIFY(fd);
        proposto = fd->selectedFiles().isEmpty() ? QString() : QFileInfo(fd->selectedFiles().constFirst()).fileName();
        fd->selectFile(pasta.filePath(proposto));
        d->accept();
    });
    switch (formato) {
    case GridExport::Format::Html:
        fm->HTMLClick();
        break;
    case GridExport::Format::Xlsx:
        fm->ExcelClick();
        break;
    case GridExport::Format::Xml:
        fm->XMLClick();
        break;
    }
    return proposto;
}

inline void digita(QWidget *fm, const char *caixa, const QString &texto, bool sai = false)
{
    auto *e = fm->findChild<QLineEdit *>(QString::fromLatin1(caixa));
    QVERIFY2(e, caixa);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
    if (sai)
        QTest::keyClick(e, Qt::Key_Tab);
}

/// Picks `texto` in the list `lista` of the form.
inline void escolhe(QWidget *fm, const char *lista, const QString &texto)
{
    auto *cb = fm->findChild<QComboBox *>(QString::fromLatin1(lista));
    QVERIFY2(cb, lista);
    const int i = cb->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    cb->setCurrentIndex(i);
}

/// How an order's note leaves the issue step.
enum class Emissao {
    Papel,          ///< paper, numbered and "Faturado", its print not confirmed
    PapelImpresso,  ///< paper, the print confirmed ("Nota Impressa Corretamente")
    NFeParaEnvio,   ///< NF-e left for the send list
    NFeAutorizada   ///< NF-e sent and authorised, as the send road records it
};

/// The order's first release goes to invoicing as the released-orders list starts it (the
/// database makes its invoicing from the order); the key of its invoicing `seqFat` (the first,
/// or the next after the release came back). A release already being invoiced stays so.
inline ChaveNota libera(int empresa, const QDate &dteRes, int pedido, int seqFat = 1)
{
    const ChaveNota chave{empresa, dteRes, pedido, 1, seqFat};
    const LiberacoesFaturamento::Inicio inicio = LiberacoesFaturamento::iniciaFaturamento(chave);
    if (inicio != LiberacoesFaturamento::Inicio::Iniciado && inicio != LiberacoesFaturamento::Inicio::Faturando)
        QTest::qFail(qPrintable(QStringLiteral("liberação %1 não foi para o faturamento: %2")
                                    .arg(pedido)
                                    .arg(LiberacoesFaturamento::situacao(chave))),
                     __FILE__, __LINE__);
    return chave;
}

/// The NF-e waiting on the send list authorised on `dia`, as the send road records the
/// authority's answer (a key of 44 digits ending in the note's number).
inline void autoriza(const ChaveNota &chave, const QDate &dia)
{
    const std::optional<EnvioVenda::NotaVenda> nota = EnvioVenda::leNota(tipoComercial(VarianteNota::NFe), chave);
    QVERIFY(nota);
    nfe::RetornoXML r;
    r.protocolo = QStringLiteral("135260000%1").arg(nota->numero, 6, 10, QChar(u'0'));
    r.motivo = QStringLiteral("Autorizado o uso da NF-e");
    r.data = dia;
    r.hora = QStringLiteral("10:00:00");
    EnvioVenda::gravaAutorizacao(*nota, EnvioVenda::kNormal,
                                 QStringLiteral("3526121122233300018155001%1").arg(nota->numero, 19, 10, QChar(u'0')), r,
                                 QByteArray("<nfeProc/>"), QString(), 7);
}

/// Issues the released order as the issue step does, numbered `numero` (0: the company's next
/// free number). An authorised NF-e takes `diaAutorizacao` (none: today) as its transmission day.
inline void emite(const ChaveNota &chave, Emissao como, int numero = 0, const QDate &diaAutorizacao = {})
{
    const EmissaoNota::Situacao s = EmissaoNota::le(chave);
    QVERIFY2(s.existe, "the release has its invoicing");
    const int n = numero > 0 ? numero : s.proximo;
    switch (como) {
    case Emissao::Papel:
        EmissaoNota::fatura(chave, n);
        break;
    case Emissao::PapelImpresso:
        EmissaoNota::fatura(chave, n);
        EmissaoNota::marcaImpressa(chave);
        break;
    case Emissao::NFeParaEnvio:
        EmissaoNota::marcaParaEnvio(chave, n);
        break;
    case Emissao::NFeAutorizada:
        EmissaoNota::marcaParaEnvio(chave, n);
        autoriza(chave, diaAutorizacao.isValid() ? diaAutorizacao : QDate::currentDate());
        break;
    }
}

/// The order released and issued in one step (see libera and emite).
inline ChaveNota liberaEEmite(int empresa, const QDate &dteRes, int pedido, Emissao como, int numero = 0,
                              const QDate &diaAutorizacao = {})
{
    const ChaveNota chave = libera(empresa, dteRes, pedido);
    emite(chave, como, numero, diaAutorizacao);
    return chave;
}

/// The demo's orders released and ready for invoicing of a company (paper: 1, NF-e: 40).
inline QList<int> pedidosDemo(int empresa)
{
    return empresa == 40 ? QList<int>{2001, 2002, 2003} : QList<int>{1001, 1002, 1003, 1004};
}

/// The date of those orders.
inline QDate dataDemo(int empresa) { return empresa == 40 ? QDate(2026, 12, 12) : QDate(2026, 12, 10); }

/// Issues the invoicing `seqFat` of a demo order as its company issues: paper, numbered and
/// "Faturado"; NF-e, left for the send list.
inline void emiteDemo(int empresa, int pedido, int seqFat = 1)
{
    emite(libera(empresa, dataDemo(empresa), pedido, seqFat),
          empresa == 40 ? Emissao::NFeParaEnvio : Emissao::Papel);
}

/// Cancels the issued commercial note through the cancellation's own code (a paper note by its
/// state: "Cancelado" today), by a login that may cancel.
inline void cancela(const ChaveNota &chave, VarianteNota variante = VarianteNota::Papel)
{
    ContextoLogin login = ContextoAtual();
    login.direitos = QStringLiteral("SSS");
    login.logUsu = QStringLiteral("CAIXA");
    const CancelamentoNota::Resultado r = CancelamentoNota::cancela(
        tipoComercial(variante), chave, {QStringLiteral("PEDIDO CANCELADO PELO CLIENTE POR TELEFONE")}, login);
    QVERIFY2(r.feito, qPrintable(r.mensagem));
}

/// Shows a form of a road and makes it the active window, as the clerk finds it.
inline void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

/// Types over a box's text and leaves it with Enter.
inline void digitaEnter(QLineEdit *e, const QString &texto)
{
    QVERIFY2(e, qPrintable(texto));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

/// A note the customer issued, typed today in "Notas Emitidas pelo Cliente" (FAT02040104) as
/// the clerk copies it from the paper (the road of estrada_nota_cliente_fixture.h): the operation
/// ("Saida" when `saida`), its number, the client (its seller comes with it), the billing pattern
/// and series; one item by its codes (class 1, group 1, subgroup 1, product `produto`) with the
/// quantity typed and the company's price; the document's products and note totals typed after
/// F5 (`total`), F12. Answers the note's state.
inline QString notaDoCliente(int numero, int cliente, bool saida, const QString &padrao, int produto,
                             const QString &quantidade, const QString &total)
{
    TfmManDCl *lista = nullptr;
    std::unique_ptr<QWidget> w = estradaNotaCliente::abreLista(&lista);
    if (!lista)
        return {};
    estradaNotaCliente::Nota n;
    n.numero = numero;
    n.cliente = cliente;
    n.saida = saida;
    n.padrao = padrao;
    estradaNotaCliente::Item i;
    i.grupo = i.subgrupo = QStringLiteral("1");
    i.codigo = QString::number(produto);
    i.quantidade = quantidade;
    n.itens << i;
    n.totais = {{QStringLiteral("TOTIT1"), total}, {QStringLiteral("TOTGE1"), total}};
    const estradaNotaCliente::Lancada feita = estradaNotaCliente::lanca(lista, n);
    if (QTest::currentTestFailed())
        return {};
    // The typed totals agree with the item: the plain question.
    if (feita.pergunta != QLatin1String("Confirma Nota Fiscal do Cliente")) {
        QTest::qFail(qPrintable(feita.pergunta), __FILE__, __LINE__);
        return {};
    }
    return feita.situacao;
}

/// A return of the company's sales invoice `notaVenda` on the note the customer issued
/// (`notaCliente`), typed in the returns list (FAT02040101) as the clerk does it: F4, the
/// invoice's number, the return's day, the customer's note, the billing pattern and series;
/// Space takes the whole balance of the invoice's item in row `linha`; F12, the customer's
/// complaint, no entry note of the company's own. Answers the return's key ("Devolvido").
inline ChaveNota devolucaoNaNotaDoCliente(int notaVenda, const QDate &dia, int notaCliente, const QString &padrao,
                                          int linha)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT02040101"), QString(), nullptr));
    auto *lista = qobject_cast<TfmManEno *>(w.get());
    if (!lista) {
        QTest::qFail("FAT02040101 sem lista", __FILE__, __LINE__);
        return {};
    }
    lista->setAttribute(Qt::WA_DeleteOnClose, false);
    ativa(lista);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    if (!ed) {
        QTest::qFail("F4 sem devolução", __FILE__, __LINE__);
        return {};
    }
    ativa(ed);
    digitaEnter(ed->EdNumNfs, QString::number(notaVenda));
    if (!ed->nota()) {
        QTest::qFail("nota de venda não tomada", __FILE__, __LINE__);
        return {};
    }
    ed->EdDteDev->setFocus();
    ed->EdDteDev->selectAll();
    QTest::keyClicks(ed->EdDteDev, dia.toString(QStringLiteral("dd/MM/yyyy")));
    ed->EdFlgFsc->setFocus();
    ed->EdFlgFsc->setCurrentIndex(ed->EdFlgFsc->findText(QStringLiteral("Sim")));
    ed->EdNfsCli->setFocus();
    ed->EdNfsCli->selectAll();
    QTest::keyClicks(ed->EdNfsCli, QString::number(notaCliente));
    digitaEnter(ed->EdCodPfa, padrao);
    ed->EdSerNot->setFocus();
    QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    const ChaveNota k = ed->chave();
    if (k.seqDev <= 0) {
        QTest::qFail(qPrintable(QStringLiteral("devolução não gravada: ") + Respostas::ultima().texto()), __FILE__,
                     __LINE__);
        return {};
    }
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    for (int i = 0; i < linha; ++i)
        QTest::keyClick(ed->grFatDv2, Qt::Key_Down);
    if (ed->FatDv2->value(QStringLiteral("SEQDV2")).toInt() != linha + 1) {
        QTest::qFail("item da nota fora da linha pedida", __FILE__, __LINE__);
        return {};
    }
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, QStringLiteral("mercadoria fora do pedido"));
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::nao(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?": the customer's note
    Respostas::sim(); // the postings
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    if (!QTest::qWaitFor([&ed] { return ed.isNull(); })) {
        QStringList vistas;
        for (const Respostas::Mensagem &m : Respostas::mostradas())
            vistas << m.texto();
        QTest::qFail(qPrintable(QStringLiteral("devolução não confirmada: ") + vistas.join(QStringLiteral(" | "))),
                     __FILE__, __LINE__);
        return {};
    }
    return k;
}

/// Cancels a return as an entry note of the returns family through the cancellation's own code.
inline void cancelaDevolucao(const ChaveNota &chave)
{
    ContextoLogin login = ContextoAtual();
    login.direitos = QStringLiteral("SSS");
    login.logUsu = QStringLiteral("CAIXA");
    const CancelamentoNota::Resultado r =
        CancelamentoNota::cancela(EntradaDevolucao::tipo(VarianteNota::Papel), chave,
                                  {QStringLiteral("DEVOLUCAO REGISTRADA NA NOTA ERRADA DO CLIENTE")}, login);
    QVERIFY2(r.feito, qPrintable(r.mensagem));
}

/// Cancels a confirmed return from the returns list (FAT02040101) as the clerk does it: the
/// customer's note number typed in its box finds the return alone, F6 on the list, the reason
/// typed and F12, "Sim" to the question.
inline void cancelaDevolucaoNaLista(int notaCliente)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT02040101"), QString(), nullptr));
    auto *lista = qobject_cast<TfmManEno *>(w.get());
    if (!lista) {
        QTest::qFail("FAT02040101 sem lista", __FILE__, __LINE__);
        return;
    }
    lista->setAttribute(Qt::WA_DeleteOnClose, false);
    ativa(lista);
    lista->EdPsqNfsCli->setFocus();
    QTest::keyClicks(lista->EdPsqNfsCli, QString::number(notaCliente));
    QTest::keyClick(lista->EdPsqNfsCli, Qt::Key_Tab);
    QTest::mouseClick(lista->bSelecionar, Qt::LeftButton);
    if (lista->FatDev->recordCount() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("devoluções achadas: %1").arg(lista->FatDev->recordCount())), __FILE__,
                     __LINE__);
        return;
    }
    bool pediu = false;
    Respostas::responde([&pediu](QDialog *d) {
        auto *c = qobject_cast<TfmManCdv *>(d);
        QVERIFY(c);
        pediu = true;
        QTest::keyClicks(c->EdObsCft, QStringLiteral("devolucao lancada na nota errada"));
        Respostas::sim(); // "Deseja Realmente Cancelar a Nota Fiscal ? "
        QTest::keyClick(c, Qt::Key_F12);
    });
    lista->grDev->setFocus();
    QTest::keyClick(lista->grDev, Qt::Key_F6);
    QVERIFY2(pediu, "F6 sem cancelamento");
    QCOMPARE(lista->FatDev->value(QStringLiteral("SITDEV")).toString().trimmed(), QString("Cancelado"));
}

/// The returns list opened by its command, the return of the customer's note \a nota found by its
/// box and "&Selecionar"; null when the command opens no such list.
inline std::unique_ptr<TfmManEno> devolucoesDaNotaDoCliente(const QString &nota)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT02040101"), QString(), nullptr));
    if (!qobject_cast<TfmManEno *>(w.get()))
        return {};
    std::unique_ptr<TfmManEno> lista(static_cast<TfmManEno *>(w.release()));
    lista->setAttribute(Qt::WA_DeleteOnClose, false);
    ativa(lista.get());
    lista->EdPsqNfsCli->setFocus();
    QTest::keyClicks(lista->EdPsqNfsCli, nota);
    QTest::keyClick(lista->EdPsqNfsCli, Qt::Key_Tab);
    QTest::mouseClick(lista->bSelecionar, Qt::LeftButton);
    return lista;
}

} // namespace relatorios
