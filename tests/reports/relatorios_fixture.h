#pragma once

// What the report tests share: the notes they read made by the program's own code (the issue
// step, the send road's record of the authorisation, the cancellation), the filter boxes typed
// as a clerk types them, and a printed PDF read back as text.

#include <memory>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <poppler-qt6.h>

#include "cancellation/CancelamentoNota.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "invoice/TiposComerciais.h"
#include "nfe/RespostaNFe.h"
#include "notebase/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/widgets/ModalRunner.h"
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

/// The order's first release goes to invoicing (the database makes its invoicing from the
/// order); the key of its invoicing `seqFat` (the first, or the next after the release came back).
inline ChaveNota libera(int empresa, const QDate &dteRes, int pedido, int seqFat = 1)
{
    Database::exec(QStringLiteral("Update PedLib Set PedTip = 1, SitLib = 'Faturando' Where CodEmp = :E and DteRes = :D"
                                  " and NumRes = :N and SeqLib = 1 and SitLib <> 'Faturando'"),
                   {{QStringLiteral("E"), empresa}, {QStringLiteral("D"), dteRes}, {QStringLiteral("N"), pedido}});
    return ChaveNota{empresa, dteRes, pedido, 1, seqFat};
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

} // namespace relatorios
