// The NF-e entry form of other-type notes: import declarations of the items (F8, and after an
// item of CFOP "3..." is stored), the referenced documents ("Nfe referência"), the checks F12
// makes before the first step, and the workbook import of items (Ctrl+A in the class box).

#include <optional>
#include <stdexcept>

#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "notebase/TfmManListaNFeRef.h"
#include "controls/Mensagens.h"
#include "othernotes/DeclaracoesImportacao.h"
#include "othernotes/ImportacaoPlanilhaItens.h"
#include "othernotes/ItensOutraNota.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/TFMMANDI2.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Query.h"
#include "platform/files/Planilha.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Documento.h"
#include "platform/widgets/ModalRunner.h"

using outras::DeclaracoesImportacao;

namespace nge_di {

QString textoCabecalho(const Query *q, const char *coluna)
{
    return q->isActive() && !q->isEmpty() ? q->value(QLatin1String(coluna)).toString().trimmed() : QString();
}

} // namespace nge_di

void TfmManNge::ligaDeclaracoes()
{
    // Out of the header's Enter and Tab walk (a new header would stop on it), reached by its
    // letter, Alt+R, from anywhere on the form: the header is locked once stored.
    btnRef = new QPushButton(QStringLiteral("Nfe &referência"), Panel1);
    btnRef->setObjectName(QStringLiteral("btnRef"));
    btnRef->setAutoDefault(false);
    btnRef->setFocusPolicy(Qt::NoFocus);
    if (auto *g = qobject_cast<QGridLayout *>(Panel1->layout()))
        g->addWidget(btnRef, 4, 6);
    connectGuarded(btnRef, &QPushButton::clicked, this, &TfmManNge::btnRefClick);
    connectGuarded(Itens, &PainelItensOutraNota::declaracoes, this, [this](const QVariantMap &item) { AbreDI(item); });
    // After an item is stored the header is read again, which gives ExigeDI back to the mode.
    connectGuarded(Itens, &PainelItensOutraNota::armazenou, this, [this](const QVariantMap &item) {
        AbreDI(item);
        flagDI();
    });
    connectGuarded(Itens, &PainelItensOutraNota::importaPlanilha, this, &TfmManNge::ImportaPlanilha);
    // Two buttons kept out of sight, as the form always had them: the items as a new workbook
    // (opened with the desktop's program, not saved anywhere the person chose), and the import
    // (the one of Ctrl+A: its earlier variant is not kept).
    auto *exporta = new QPushButton(QStringLiteral("Exportar itens"), Panel1);
    exporta->setObjectName(QStringLiteral("SpeedButton2"));
    exporta->hide();
    connectGuarded(exporta, &QPushButton::clicked, this, [this] {
        if (!Itens->itens())
            return;
        static QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Importação.xlsx"));
        if (!outras::ImportacaoPlanilhaItens::exporta(Itens->itens()->leItens(), arquivo))
            throw std::runtime_error("Não foi possível gravar a planilha dos itens.");
        Documento::abre(arquivo);
    });
    auto *importa = new QPushButton(QStringLiteral("Importar itens"), Panel1);
    importa->setObjectName(QStringLiteral("SpeedButton3"));
    importa->hide();
    connectGuarded(importa, &QPushButton::clicked, this, &TfmManNge::ImportaPlanilha);
}

void TfmManNge::flagDI()
{
    if (m_variante != VarianteNota::NFe)
        return;
    ExigeDI = DeclaracoesImportacao::modoExigeDeclaracao(nge_di::textoCabecalho(FatGer, "MODPFA"));
}

void TfmManNge::AbreDI(const QVariantMap &item)
{
    if (m_variante != VarianteNota::NFe)
        return;
    ExigeDI = true;
    if (item.isEmpty()
        || !DeclaracoesImportacao::abreParaItem(item.value(QStringLiteral("CODCFO")).toString(),
                                                nge_di::textoCabecalho(FatGer, "SITGER")))
        return;
    const int nro = item.value(QStringLiteral("NROGE2")).toInt();
    {
        TFMMANDI2 dialogo(this, item, &UltimaDI);
        dialogo.MostraDI(QStringLiteral("FATGE2"), QString::number(item.value(QStringLiteral("ID_FATGE2")).toInt()));
    }
    // The items (their marks) and the header are read again; the header gives ExigeDI back.
    OutrasNotas::abreCabecalho(*FatGer, chave());
    flagDI();
    if (!Itens->editando())
        Itens->releItens(nro);
}

void TfmManNge::btnRefClick()
{
    if (!DeclaracoesImportacao::modoExigeReferencia(nge_di::textoCabecalho(FatGer, "MODPFA")))
        return;
    const ChaveNota k = chave();
    if (k.numRes <= 0)
        return;
    TfmManListaNFeRef lista(this);
    lista.MostraReferencias(k.codEmp, k.dteRes, k.numRes);
}

std::optional<outras::Recusa> TfmManNge::RecusaContinuacao() const
{
    if (m_variante != VarianteNota::NFe)
        return std::nullopt;
    const ChaveNota k = chave();
    return DeclaracoesImportacao::confereContinuacao(outras::ChaveOutraNota{k.codEmp, k.dteRes, k.numRes}, ExigeDI,
                                                     nge_di::textoCabecalho(FatGer, "MODPFA"));
}

bool TfmManNge::ValidaContinuacao()
{
    const std::optional<outras::Recusa> r = RecusaContinuacao();
    if (!r)
        return true;
    MostraAviso(QMessageBox::Critical, r->titulo, r->mensagem, this);
    return false;
}

QString TfmManNge::escolhePlanilha()
{
    QFileDialog d(this, QStringLiteral("Importar planilha"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(Planilha::filtro());
    if (ModalRunner::exec(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

void TfmManNge::ImportaPlanilha()
{
    if (m_variante != VarianteNota::NFe || !Itens->itens())
        return;
    struct Marca
    {
        bool &b;
        ~Marca() { b = false; }
    } marca{Itens->ImportandoPlanilha = true};
    // A note issued or cancelled meanwhile (at another desk) takes no items: that is said at
    // once, before a workbook is asked for only to be refused.
    if (const std::optional<outras::ErroCampo> fechada = Itens->itens()->confereNota()) {
        MostraAviso(QMessageBox::Critical, QStringLiteral("Importação"), fechada->mensagem, this);
        return;
    }
    const QString arquivo = escolhePlanilha();
    if (arquivo.isEmpty())
        return;
    // The new item on which Ctrl+A was pressed is left: the first row becomes an item of its own.
    Itens->cancelaItem();
    QString mensagem;
    QMessageBox::Icon icone = QMessageBox::Information;
    try {
        const Planilha planilha = Planilha::abre(arquivo);
        const outras::ImportacaoPlanilhaItens::Resultado r = outras::ImportacaoPlanilhaItens(*Itens->itens()).importa(planilha);
        mensagem = r.ok() ? outras::ImportacaoPlanilhaItens::sucesso() : r.erro;
        if (!r.ok())
            icone = QMessageBox::Critical;
    } catch (const std::runtime_error &e) {
        mensagem = QString::fromStdString(e.what());
        icone = QMessageBox::Critical;
    }
    OutrasNotas::abreCabecalho(*FatGer, chave());
    flagDI();
    mostraTotais();
    Itens->releItens(0);
    QMessageBox box(icone, QStringLiteral("Importação"), mensagem, QMessageBox::Ok, this);
    ModalRunner::exec(&box);
    if (Itens->itens()->cabecalho().qtiGer <= 0)
        Itens->NovoItem();
    else
        Itens->grGe2->setFocus();
}
