/*
 * Keeps the fiscal documents an invoice refers to, NF-e notes or printer coupons, in FATGER_REF
 * and edits them in a dialog. m_refs holds the rows as read, both grids show those same rows, and
 * the boxes show row m_linha. Typing or Incluir leaves Consulta; Concluir then gathers the boxes,
 * validates, writes and lists again. m_mostrando is raised while code fills grids and boxes, so
 * the signals this causes are not taken for the user's. The rows in m_refs are also what guards
 * the writes, so they must stay as read until the next listing.
 */
#include "notebase/TfmManListaNFeRef.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/NFeUtil.h"

namespace {
const QString kValidacao = QStringLiteral("Validação");

// Returns the button pressed, which btnExcluiClick compares with Yes; with the default buttons
// there is only Ok.
int caixa(QWidget *pai, const QString &texto, const QString &titulo, QMessageBox::Icon icone,
          QMessageBox::StandardButtons botoes = QMessageBox::Ok)
{
    QMessageBox m(icone, titulo, texto, botoes, pai);
    m.setObjectName(QStringLiteral("Mensagem"));
    return ModalRunner::exec(&m);
}

bool preenchido(const QString &s) { return !s.trimmed().isEmpty(); }

/// A whole number as typed; an empty box counts as 0 and text that is no number as none.
std::optional<int> inteiro(const QString &s)
{
    // Empty becoming 0 lets one comparison in valida serve two rules: an empty Série passes "not
    // below 0", while an empty Modelo fails "above 0". "12" gives 12 and "1a" gives none.
    if (s.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// An empty box is stored as a null of integer type, not as 0. toInt() would turn text that is no
// number into 0, so valida has to run before the values are built.
QVariant inteiroOuNulo(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(s.trimmed().toInt());
}
// Blanks alone become null, and other text loses its outer blanks, so a stray space does not count
// as a change when grava compares old and new values.
QVariant textoOuNulo(const QString &s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}

/// The NF-e keys of the company's commercial notes, newest first, read in pages.
const Pesquisa::Descricao &descricaoChaves()
{
    // Built once and shared by every search. BuscaChave must supply :CodEmp before opening it. The
    // left join keeps notes whose client is not found, and the five key columns are selected but
    // hidden because they identify the row.
    static const Pesquisa::Descricao d{
        .classe = QStringLiteral("TfmPsqChaveNFe"),
        .entidade = QStringLiteral("ChaveNFe"),
        .tabela = QStringLiteral("FatPed"),
        .titulo = QStringLiteral("NF-e Cadastradas"),
        .dicaEnter = QStringLiteral("Enter - Confirmar Chave"),
        .tamanho = {1000, 400},
        .sql = QStringLiteral("Select FatPed.NroNfs, FatPed.DteFat, FinCli.NomCli, FatPed.SeqNfe, FatPed.CodEmp,\n"
                              "       FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat\n"
                              "From FatPed LEFT JOIN FinCli ON (FinCli.CodCli = FatPed.CodCli)\n"
                              "Where FatPed.CodEmp = :CodEmp and FatPed.SeqNfe is not null and FatPed.SeqNfe <> ''\n"
                              "Order by FatPed.DteFat desc, FatPed.NroNfs desc"),
        .chave = QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"),
        .busca = {{QStringLiteral("Chave de Acesso"), QStringLiteral("SeqNfe")},
                  {QStringLiteral("Cliente"), QStringLiteral("NomCli")}},
        .colunas = {{QStringLiteral("NroNfs"), 10, QStringLiteral("Nro. NFe")},
                    {QStringLiteral("DteFat"), 12, QStringLiteral("Data")},
                    {QStringLiteral("SeqNfe"), 56, QStringLiteral("Chave NFe")},
                    {QStringLiteral("NomCli"), 40, QStringLiteral("Cliente")}},
        .ocultas = {QStringLiteral("CodEmp"), QStringLiteral("DteRes"), QStringLiteral("NumRes"),
                    QStringLiteral("SeqLib"), QStringLiteral("SeqFat")},
        .resultados = {{QStringLiteral("SeqNfe"), QStringLiteral("SeqNfe"), Pesquisa::Tipo::Texto}},
    };
    return d;
}

// The first two characters are the code that is stored: the combo keeps "2D" as the data of the
// third entry and shows the whole text.
const char *const kModelosEcf[] = {"2B - Maquina Restradora (Não ECF)", "2C - Cupom Fiscal PDV",
                                   "2D - Cupom Fiscal (Emitido por ECF)"};
} // namespace

// One filled box is enough to make the reference an NF-e one, and valida then applies the whole
// set of NF-e rules to it.
bool ReferenciaNFe::temNFe() const
{
    return preenchido(NRONFS) || preenchido(SERIE) || preenchido(MODELO) || preenchido(CODUF) || preenchido(CNPJ)
           || preenchido(NFE_REF);
}

// Model and print type do not count here, because btnConcluirClick fills them in only after
// finding a coupon number.
bool ReferenciaNFe::temCupom() const { return preenchido(NUM_ECF) || preenchido(NUM_COO); }

QList<ReferenciaNFe> ReferenciasNFe::lista(int codEmp, const QDate &dteGer, int numGer)
{
    // The fields are filled by position, so the select's column order must follow the field order
    // of ReferenciaNFe. leReferencia repeats the same list; a new column has to go into both at
    // the same place.
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT ID_REF, NFE_REF, CNPJ, MODELO, SERIE, NRONFS, CODUF, MODELO_ECF, NUM_ECF, NUM_COO, "
                       "TIPO_IMPRESSAO_ECF FROM FATGER_REF WHERE CODEMP = :CODEMP AND DTEGER = :DTEGER "
                       "AND ID_FATGER = :NUMGER ORDER BY ID_REF"),
        {{QStringLiteral("CODEMP"), codEmp}, {QStringLiteral("DTEGER"), dteGer}, {QStringLiteral("NUMGER"), numGer}});
    QList<ReferenciaNFe> refs;
    while (q.next()) {
        // Nulls become empty text, the form the boxes show and the one textoOuNulo and
        // inteiroOuNulo turn back into null on writing.
        const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
        refs.append({q.value(0).toInt(), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10)});
    }
    return refs;
}

std::optional<QString> ReferenciasNFe::valida(const ReferenciaNFe &r)
{
    // The two groups are checked independently: a reference with both NF-e and coupon data must
    // satisfy both, and the first rule broken gives the message.
    if (r.temNFe()) {
        const std::optional<int> serie = inteiro(r.SERIE), modelo = inteiro(r.MODELO), uf = inteiro(r.CODUF);
        // An empty Série counts as 0 and passes, while "-1" or "A" is refused.
        if (!serie || *serie < 0)
            return QStringLiteral("Série é um campo obrigatório e deve ser maior ou igual a zero. Verifique e tente novamente.");
        if (!modelo || *modelo <= 0)
            return QStringLiteral("Modelo é um campo obrigatório e deve ser maior que zero. Verifique e tente novamente.");
        if (!uf || *uf <= 0)
            return QStringLiteral("Código da UF é um campo obrigatório e deve ser maior que zero. Verifique e tente novamente.");
        // Only text that is no number is refused here; an empty number counts as 0 and passes.
        if (!inteiro(r.NRONFS))
            return QStringLiteral("Nro. NFe deve ser um número. Verifique e tente novamente.");
        if (!preenchido(r.CNPJ))
            return QStringLiteral("CNPJ/CPF é um campo obrigatório. Verifique e tente novamente.");
        // The length comes first because the next tests read position 43, the last of the 44, and
        // would run past the end of a shorter key.
        const QString chave = r.NFE_REF.trimmed();
        if (chave.size() != 44)
            return QStringLiteral("Chave é um campo obrigatório e deve conter 44 caracteres. Verifique e tente novamente.");
        // The first 43 characters determine the check digit, and the 44th must equal it. A result
        // of "X" is answered as a key containing something other than digits, before the two are
        // compared.
        const QString digito = DigitoMod11(chave.left(43));
        if (digito == QLatin1String("X") || !chave.at(43).isDigit())
            return QStringLiteral("Chave deve conter somente números. Verifique e tente novamente.");
        if (digito != chave.right(1))
            return QStringLiteral("Chave com dígito verificador inválido. Verifique e tente novamente.");
    }
    if (r.temCupom()) {
        if (!preenchido(r.MODELO_ECF))
            return QStringLiteral(
                "O modelo do Documento Fiscal é de Preenchimento Obrigatório. Verifique e tente novamente.");
        if (r.NUM_ECF.trimmed().size() > 6)
            return QStringLiteral(
                "Nro do ECF é um campo obrigatório e deve conter no máximo 6 caracteres. Verifique e tente novamente.");
        // Exactly six characters, so leading zeros have to be typed: "000123" passes and "123"
        // does not.
        if (r.NUM_COO.trimmed().size() != 6)
            return QStringLiteral(
                "Nro do COO é um campo obrigatório e deve conter 6 caracteres. Verifique e tente novamente.");
        // This value comes from the ini file and not from a box, so no maximum length on screen
        // limits it: "1" passes, "12" is refused.
        if (r.TIPO_IMPRESSAO_ECF.trimmed().size() > 1)
            return QStringLiteral("O tipo de impressão (ModeloImpressao de NFeQuarvel2.ini) deve ter um caractere. "
                                  "Verifique e tente novamente.");
    }
    // Reached with both groups empty when nothing was filled in, which is refused so that no blank
    // row is written.
    if (!r.temNFe() && !r.temCupom())
        return QStringLiteral("Há campos de Preenchimento Obrigatório não informados. Verifique e tente novamente.");
    return std::nullopt;
}

namespace {
/// The columns a reference writes, with their values as bound.
QList<QPair<QString, QVariant>> colunasDe(const ReferenciaNFe &r)
{
    // The names serve as column names in the update and as parameter names in the insert. The
    // order is fixed, which lets grava pair old and new values by index. ID_REF is left out
    // because it is the key and never changes.
    return {{QStringLiteral("NFE_REF"), textoOuNulo(r.NFE_REF)},
            {QStringLiteral("CNPJ"), textoOuNulo(r.CNPJ)},
            {QStringLiteral("MODELO"), inteiroOuNulo(r.MODELO)},
            {QStringLiteral("SERIE"), inteiroOuNulo(r.SERIE)},
            {QStringLiteral("NRONFS"), inteiroOuNulo(r.NRONFS)},
            {QStringLiteral("CODUF"), inteiroOuNulo(r.CODUF)},
            {QStringLiteral("MODELO_ECF"), textoOuNulo(r.MODELO_ECF)},
            {QStringLiteral("NUM_ECF"), textoOuNulo(r.NUM_ECF)},
            {QStringLiteral("NUM_COO"), textoOuNulo(r.NUM_COO)},
            {QStringLiteral("TIPO_IMPRESSAO_ECF"), textoOuNulo(r.TIPO_IMPRESSAO_ECF)}};
}

/// The reference of that key as it is now; none when it is gone.
std::optional<ReferenciaNFe> leReferencia(int idRef)
{
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT ID_REF, NFE_REF, CNPJ, MODELO, SERIE, NRONFS, CODUF, MODELO_ECF, NUM_ECF, NUM_COO, "
                       "TIPO_IMPRESSAO_ECF FROM FATGER_REF WHERE ID_REF = :ID_REF"),
        {{QStringLiteral("ID_REF"), idRef}});
    // No row means the reference was deleted, which grava reports as a conflict.
    if (!q.next())
        return std::nullopt;
    const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
    return ReferenciaNFe{q.value(0).toInt(), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10)};
}
} // namespace

void ReferenciasNFe::grava(int codEmp, const QDate &dteGer, int numGer, ReferenciaNFe &r, const ReferenciaNFe *lido)
{
    TransactionScope t;
    // ID_REF 0 marks a reference not yet stored, as comecaInclusao creates it. Any other value
    // takes the update path further down.
    if (r.ID_REF == 0) {
        QVariantMap p{{QStringLiteral("CODEMP"), codEmp}, {QStringLiteral("DTEGER"), dteGer},
                      {QStringLiteral("ID_FATGER"), numGer}};
        // Each name from colunasDe must have its placeholder in the insert below, so a new column
        // has to be added to both.
        for (const auto &[coluna, valor] : colunasDe(r))
            p.insert(coluna, valor);
        QSqlQuery q = Database::exec(
            QStringLiteral("INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF, CNPJ, MODELO, SERIE, NRONFS, "
                           "CODUF, MODELO_ECF, NUM_ECF, NUM_COO, TIPO_IMPRESSAO_ECF) VALUES (:CODEMP, :DTEGER, "
                           ":ID_FATGER, :NFE_REF, :CNPJ, :MODELO, :SERIE, :NRONFS, :CODUF, :MODELO_ECF, :NUM_ECF, "
                           ":NUM_COO, :TIPO_IMPRESSAO_ECF) RETURNING ID_REF"),
            p);
        t.commit();
        // The generated key goes back through `r`, so btnConcluirClick can ask relista to stand on
        // the new row.
        if (q.next())
            r.ID_REF = q.value(0).toInt();
        return;
    }
    // The changed columns only, each guarded by what this desk read: a change made meanwhile by
    // another desk is reported, not overwritten.
    std::optional<ReferenciaNFe> agora;
    // Without the values the caller read, the row as it is now becomes the comparison base, and
    // only changes made after this read are noticed. The dialog passes its own row when it edits,
    // which covers the whole time the user was typing.
    if (!lido) {
        agora = leReferencia(r.ID_REF);
        if (!agora)
            throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    }
    const QList<QPair<QString, QVariant>> antes = colunasDe(lido ? *lido : *agora);
    const QList<QPair<QString, QVariant>> depois = colunasDe(r);
    EscritaGuardada escrita(QStringLiteral("FATGER_REF"));
    escrita.chave(QStringLiteral("ID_REF"), r.ID_REF);
    // Both lists come from colunasDe, so index i is the same column in each. If only the CNPJ was
    // retyped, the other nine pairs hold equal values.
    for (int i = 0; i < depois.size(); ++i)
        escrita.altera(depois.at(i).first, antes.at(i).second, depois.at(i).second);
    // An update that wrote nothing is acceptable when the user changed nothing, so the row is
    // looked up again: still there, the save counts as done; gone, it is a conflict.
    if (!escrita.atualiza() && !leReferencia(r.ID_REF))
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    t.commit();
}

void ReferenciasNFe::exclui(const ReferenciaNFe &lida)
{
    // Only the reference as this desk read it: one another desk corrected meanwhile stays.
    EscritaGuardada escrita(QStringLiteral("FATGER_REF"));
    escrita.chave(QStringLiteral("ID_REF"), lida.ID_REF);
    // All ten columns are demanded besides the key, so a correction to any of them at another desk
    // prevents the delete.
    for (const auto &[coluna, valor] : colunasDe(lida))
        escrita.exige(coluna, valor);
    escrita.exclui();
}

QString ReferenciasNFe::tipoImpressao(QString *aviso)
{
    // A value in the ini file wins. Without one, "1" is stored there and returned, so the next
    // call finds it.
    IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    const QString v = ini.readString(QStringLiteral("Geral"), QStringLiteral("ModeloImpressao")).trimmed();
    if (!v.isEmpty())
        return v;
    // The write stands left of the && so that it is attempted even when the caller passes no
    // `aviso`. A failed write only produces the warning; the answer is still "1".
    if (!ini.writeString(QStringLiteral("Geral"), QStringLiteral("ModeloImpressao"), QStringLiteral("1")) && aviso)
        *aviso = QStringLiteral("Não foi possível gravar ModeloImpressao=1 em ") + ini.path()
                 + QStringLiteral(". Verifique a permissão de escrita no arquivo.");
    return QStringLiteral("1");
}

TfmManListaNFeRef::TfmManListaNFeRef(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmManListaNFeRef"));
    setWindowTitle(QStringLiteral("Quarvel - Fatura Lista de NF Referênciada"));
    auto *lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    // Both grids are read-only with single-row selection, since editing happens in the boxes
    // below. Each reports its row changes to linhaEscolhida, which brings the other grid to the
    // same row.
    const auto grade = [this](const char *nome, const QStringList &titulos) {
        auto *g = new QTableWidget(0, int(titulos.size()), this);
        g->setObjectName(QString::fromLatin1(nome));
        g->setHorizontalHeaderLabels(titulos);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        g->horizontalHeader()->setStretchLastSection(true);
        connectGuarded(g, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) { linhaEscolhida(linha); });
        return g;
    };
    const auto edita = [this](QWidget *pai, QGridLayout *l, int lin, const char *nome, const char *rotulo, int tam) {
        auto *e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(tam);
        l->addWidget(new QLabel(QString::fromUtf8(rotulo), pai), lin, 0);
        l->addWidget(e, lin, 1);
        // textEdited fires only for the user's own typing, not for setText, so filling the boxes
        // in mostraLinha does not start an edit.
        connectGuarded(e, &QLineEdit::textEdited, this, &TfmManListaNFeRef::editou);
        // Gives each box the Enter handling of eventFilter, and the key box its F2 search and hint
        // as well.
        e->installEventFilter(this);
        return e;
    };

    auto *pgNFe = new QWidget;
    auto *lNFe = new QVBoxLayout(pgNFe);
    DBGrid1 = grade("DBGrid1", {QStringLiteral("Nro. NFe"), QStringLiteral("Série"), QStringLiteral("Modelo"),
                                QStringLiteral("Cód. UF"), QStringLiteral("CNPJ"), QStringLiteral("Chave NFe")});
    lNFe->addWidget(DBGrid1);
    auto *gNFe = new QGridLayout;
    DBEdit5 = edita(pgNFe, gNFe, 0, "DBEdit5", "Nro. NFe", 9);
    edSerie = edita(pgNFe, gNFe, 1, "edSerie", "Série", 3);
    DBEdit7 = edita(pgNFe, gNFe, 2, "DBEdit7", "Modelo", 2);
    DBEdit8 = edita(pgNFe, gNFe, 3, "DBEdit8", "Cód. UF", 2);
    DBEdit9 = edita(pgNFe, gNFe, 4, "DBEdit9", "CNPJ/CPF", 14);
    DBEdit10 = edita(pgNFe, gNFe, 5, "DBEdit10", "Chave NFe", 44);
    // Width for 46 digits, so the 44 of a key are visible at once with a little to spare.
    DBEdit10->setMinimumWidth(DBEdit10->fontMetrics().horizontalAdvance(QString(46, QLatin1Char('9'))));
    lNFe->addLayout(gNFe);

    auto *pgCupom = new QWidget;
    auto *lCupom = new QVBoxLayout(pgCupom);
    DBGrid2 = grade("DBGrid2", {QStringLiteral("Modelo do Documento"), QStringLiteral("Nro. do ECF"),
                                QStringLiteral("Nro. do COO"), QStringLiteral("Tipo de IMpressão")});
    lCupom->addWidget(DBGrid2);
    auto *gCupom = new QGridLayout;
    edModECF = new QComboBox(pgCupom);
    edModECF->setObjectName(QStringLiteral("edModECF"));
    for (const char *m : kModelosEcf)
        edModECF->addItem(QString::fromUtf8(m), QString::fromUtf8(m).left(2));
    // Not for the user to choose: btnConcluirClick sets "2D" for every coupon, and the combo just
    // displays the stored code.
    edModECF->setEnabled(false);
    gCupom->addWidget(new QLabel(QStringLiteral("Modelo do Documento"), pgCupom), 0, 0);
    gCupom->addWidget(edModECF, 0, 1);
    edNroEcf = edita(pgCupom, gCupom, 1, "edNroEcf", "Nro. do ECF", 6);
    edNroCoo = edita(pgCupom, gCupom, 2, "edNroCoo", "Nro. do COO", 6);
    lCupom->addLayout(gCupom);

    PageControl1->addTab(pgNFe, QStringLiteral("Dados da Nota Fiscal"));
    PageControl1->addTab(pgCupom, QStringLiteral("Dados Do Cupon Fiscal"));
    PageControl1->setCurrentWidget(pgCupom);

    auto *barra = new QHBoxLayout;
    const auto botao = [this, barra](const char *nome, const char *rotulo) {
        auto *b = new QPushButton(QString::fromUtf8(rotulo), this);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        return b;
    };
    btnIncluir = botao("btnIncluir", "&Incluir");
    btnConcluir = botao("btnConcluir", "&Concluir");
    btnExclui = botao("btnExclui", "&Excluir");
    btnFecha = botao("btnFecha", "&Fechar");
    lay->addLayout(barra);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *status = new QHBoxLayout;
    status->addWidget(StatusBar1, 1);
    status->addWidget(new QLabel(QStringLiteral("ESC - Fechar"), this));
    lay->addLayout(status);

    connectGuarded(btnIncluir, &QPushButton::clicked, this, &TfmManListaNFeRef::btnIncluirClick);
    connectGuarded(btnConcluir, &QPushButton::clicked, this, &TfmManListaNFeRef::btnConcluirClick);
    connectGuarded(btnExclui, &QPushButton::clicked, this, &TfmManListaNFeRef::btnExcluiClick);
    connectGuarded(btnFecha, &QPushButton::clicked, this, &TfmManListaNFeRef::btnFechaClick);
    resize(760, 480);
    FormCreate();
}

void TfmManListaNFeRef::Abre(int codEmp, const QDate &dteGer, int numGer)
{
    m_codEmp = codEmp;
    m_dteGer = dteGer;
    m_numGer = numGer;
    // The state must be Consulta before listing. Left over from an unfinished edit, it would make
    // linhaEscolhida hold the cursor on the old row.
    m_estado = Estado::Consulta;
    // Stored references do not use 0 as their key, so no row matches and the first one becomes
    // current.
    relista(0);
}

int TfmManListaNFeRef::MostraReferencias(int codEmp, const QDate &dteGer, int numGer)
{
    Abre(codEmp, dteGer, numGer);
    return ModalRunner::exec(this);
}

void TfmManListaNFeRef::relista(int idAtual)
{
    m_refs = ReferenciasNFe::lista(m_codEmp, m_dteGer, m_numGer);
    // Changing the row counts can move a grid's current cell and emit its signal; the flag keeps
    // linhaEscolhida from acting on half-filled grids.
    m_mostrando = true;
    DBGrid1->setRowCount(int(m_refs.size()));
    DBGrid2->setRowCount(int(m_refs.size()));
    // Falls back to the first row when `idAtual` is not in the list, and to -1 when the list is
    // empty. With keys 7, 9 and 12 and `idAtual` 9, row 1 becomes current.
    int atual = m_refs.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_refs.size(); ++i) {
        const ReferenciaNFe &r = m_refs[i];
        if (r.ID_REF == idAtual)
            atual = i;
        const QString c1[] = {r.NRONFS, r.SERIE, r.MODELO, r.CODUF, r.CNPJ, r.NFE_REF};
        // The table takes ownership of the items and deletes the ones it replaces.
        for (int k = 0; k < 6; ++k)
            DBGrid1->setItem(i, k, new QTableWidgetItem(c1[k]));
        const QString c2[] = {r.MODELO_ECF, r.NUM_ECF, r.NUM_COO, r.TIPO_IMPRESSAO_ECF};
        for (int k = 0; k < 4; ++k)
            DBGrid2->setItem(i, k, new QTableWidgetItem(c2[k]));
    }
    m_mostrando = false;
    // Comes after the flag is lowered, because linhaEscolhida returns at once while it is up and
    // the boxes would keep the old row.
    linhaEscolhida(atual);
}

void TfmManListaNFeRef::linhaEscolhida(int linha)
{
    if (m_mostrando)
        return;
    // While row 2 is being edited, a click on row 5 ends here: both grids return to row 2 and the
    // typed text stays in the boxes. The flag stops the two setCurrentCell calls from entering
    // this method again.
    if (m_estado != Estado::Consulta && linha != m_linha) {
        // the row being typed keeps the grids' cursor
        m_mostrando = true;
        DBGrid1->setCurrentCell(m_linha, 0);
        DBGrid2->setCurrentCell(m_linha, 0);
        m_mostrando = false;
        return;
    }
    m_linha = linha;
    m_mostrando = true;
    if (linha >= 0) {
        // Keeps the column the user was in; a grid without a current cell reports -1 and gets
        // column 0.
        DBGrid1->setCurrentCell(linha, DBGrid1->currentColumn() < 0 ? 0 : DBGrid1->currentColumn());
        DBGrid2->setCurrentCell(linha, DBGrid2->currentColumn() < 0 ? 0 : DBGrid2->currentColumn());
    }
    m_mostrando = false;
    mostraLinha();
}

void TfmManListaNFeRef::mostraLinha()
{
    // Blanks the boxes when there is no current row. It is static so that `r` can refer to it as
    // it does to a row of m_refs, without a copy.
    static const ReferenciaNFe vazia;
    const ReferenciaNFe &r = m_linha >= 0 && m_linha < m_refs.size() ? m_refs[m_linha] : vazia;
    m_mostrando = true;
    const std::pair<QLineEdit *, QString> caixas[] = {{DBEdit5, r.NRONFS}, {edSerie, r.SERIE},   {DBEdit7, r.MODELO},
                                                      {DBEdit8, r.CODUF},  {DBEdit9, r.CNPJ},    {DBEdit10, r.NFE_REF},
                                                      {edNroEcf, r.NUM_ECF}, {edNroCoo, r.NUM_COO}};
    for (const auto &[e, v] : caixas)
        e->setText(v);
    // Index -1 leaves the combo empty, and findData gives the same -1 for a stored code that is
    // not among the three models.
    edModECF->setCurrentIndex(r.MODELO_ECF.isEmpty() ? -1 : edModECF->findData(r.MODELO_ECF));
    m_mostrando = false;
    ajustaBotoes();
}

void TfmManListaNFeRef::editou()
{
    // Only the first keystroke changes the state; later ones return here. The flag test keeps
    // boxes filled by code from starting an edit.
    if (m_mostrando || m_estado != Estado::Consulta)
        return;
    if (m_linha < 0)
        comecaInclusao(); // typing into an empty list starts a new reference
    else
        m_estado = Estado::Edicao;
    ajustaBotoes();
}

void TfmManListaNFeRef::comecaInclusao()
{
    // The blank entry has ID_REF 0, which later makes grava insert. It gives both grids a row to
    // stand on and lives only in m_refs, so the next relista drops it if it was not saved.
    m_refs.append(ReferenciaNFe());
    m_linha = int(m_refs.size()) - 1;
    m_estado = Estado::Inclusao;
    m_mostrando = true;
    DBGrid1->setRowCount(int(m_refs.size()));
    DBGrid2->setRowCount(int(m_refs.size()));
    DBGrid1->setCurrentCell(m_linha, 0);
    DBGrid2->setCurrentCell(m_linha, 0);
    // The boxes are left alone on purpose: coming from editou they already hold the first typed
    // character, which mostraLinha would erase. btnIncluirClick calls it itself.
    m_mostrando = false;
}

void TfmManListaNFeRef::ajustaBotoes()
{
    const bool editando = m_estado != Estado::Consulta;
    btnConcluir->setEnabled(editando);
    btnIncluir->setEnabled(!editando);
    // Deleting needs a stored row, so it is off during an edit or insertion and when the list is
    // empty.
    btnExclui->setEnabled(!editando && !m_refs.isEmpty());
}

ReferenciaNFe TfmManListaNFeRef::daTela() const
{
    // Starts from the current row to carry over what no box holds: ID_REF, which decides between
    // insert and update, and the print type.
    ReferenciaNFe r = m_linha >= 0 && m_linha < m_refs.size() ? m_refs[m_linha] : ReferenciaNFe();
    r.NRONFS = DBEdit5->text();
    r.SERIE = edSerie->text();
    r.MODELO = DBEdit7->text();
    r.CODUF = DBEdit8->text();
    r.CNPJ = DBEdit9->text();
    r.NFE_REF = DBEdit10->text();
    r.NUM_ECF = edNroEcf->text();
    r.NUM_COO = edNroCoo->text();
    // With nothing selected the data is an invalid QVariant, which turns into empty text.
    r.MODELO_ECF = edModECF->currentData().toString();
    return r;
}

void TfmManListaNFeRef::btnIncluirClick()
{
    if (m_estado != Estado::Consulta) {
        caixa(this, QStringLiteral("Há um registro em processo de edição."), kValidacao, QMessageBox::Information);
        return;
    }
    comecaInclusao();
    // Clears the boxes, since the new row is blank, and brings the buttons in line with the
    // insertion.
    mostraLinha();
    (PageControl1->currentIndex() == 0 ? DBEdit5 : edNroEcf)->setFocus();
}

void TfmManListaNFeRef::btnConcluirClick()
{
    if (m_estado == Estado::Consulta)
        return;
    // A separate copy: m_refs keeps the values read from the database, and grava needs those to
    // compare with.
    ReferenciaNFe r = daTela();
    if (r.temCupom()) {
        // a coupon is always of a fiscal printer; its print type is the NF-e program's
        r.MODELO_ECF = QStringLiteral("2D");
        edModECF->setCurrentIndex(edModECF->findData(r.MODELO_ECF));
        QString aviso;
        // Asked before validation because valida checks the length of this value. A failed write
        // to the ini file is shown but does not stop the save.
        r.TIPO_IMPRESSAO_ECF = ReferenciasNFe::tipoImpressao(&aviso);
        if (!aviso.isEmpty())
            caixa(this, aviso, kValidacao, QMessageBox::Warning);
    }
    if (const std::optional<QString> erro = ReferenciasNFe::valida(r)) {
        caixa(this, *erro, kValidacao, QMessageBox::Warning);
        return;
    }
    try {
        // An edit passes the row as it was read, the base for detecting another desk's change. An
        // insertion has no earlier values and passes null.
        const bool edita = m_estado == Estado::Edicao && m_linha >= 0 && m_linha < m_refs.size();
        ReferenciasNFe::grava(m_codEmp, m_dteGer, m_numGer, r, edita ? &m_refs.at(m_linha) : nullptr);
    } catch (const DbError &e) {
        // State and boxes stay as they are, so the user can correct the data and press Concluir
        // again without retyping.
        caixa(this, QStringLiteral("Houve problemas ao gravar o registro. Erro: ") + QString::fromUtf8(e.what()),
              QStringLiteral("Confirmação de processo"), QMessageBox::Warning);
        return;
    }
    // Must come before relista; otherwise linhaEscolhida would still treat the row as being edited
    // and refuse to move to another.
    m_estado = Estado::Consulta;
    relista(r.ID_REF);
}

void TfmManListaNFeRef::btnExcluiClick()
{
    if (m_estado != Estado::Consulta || m_linha < 0 || m_linha >= m_refs.size())
        return;
    if (caixa(this, QStringLiteral("Deseja realmente excluir esta referência?"), QStringLiteral("Confirmação de exclusão"),
              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        // Passes the whole row as listed, not just its key, because exclui compares every column
        // with it.
        ReferenciasNFe::exclui(m_refs[m_linha]);
    } catch (const DbError &e) {
        caixa(this, QStringLiteral("Houve problemas ao excluir o registro. Erro: ") + QString::fromUtf8(e.what()),
              QStringLiteral("Confirmação de processo"), QMessageBox::Warning);
    }
    // Runs after a failure as well, so the grids show what the database holds now, such as another
    // desk's correction.
    relista(0);
}

void TfmManListaNFeRef::btnFechaClick()
{
    // Whatever was being typed is dropped without a question, and the form is left ready for the
    // next Abre.
    m_estado = Estado::Consulta;
    reject();
}

QString TfmManListaNFeRef::BuscaChave()
{
    Pesquisa::Dialogo psq(descricaoChaves(), this);
    // The company has to be bound before the query opens, since its Where uses it.
    psq.consulta->setParam(QStringLiteral("CodEmp"), m_codEmp);
    psq.consulta->open();
    psq.Executa();
    // Closing the search without taking a row returns empty text, on which DBEdit10KeyDown leaves
    // the box untouched.
    if (!psq.registroTomado())
        return {};
    return psq.texto(QStringLiteral("SeqNfe")).trimmed();
}

void TfmManListaNFeRef::DBEdit10KeyDown()
{
    if (DBEdit10->isReadOnly())
        return;
    const QString chave = BuscaChave();
    if (chave.isEmpty())
        return;
    // as if typed: a list in view starts a change of its current row (or a new one)
    DBEdit10->setText(chave);
    // setText does not emit textEdited, so the edit has to be started by hand, or Concluir would
    // stay disabled.
    editou();
    DBEdit10->setFocus();
}

bool TfmManListaNFeRef::eventFilter(QObject *o, QEvent *e)
{
    // Only F2 without modifiers opens the search. The cast to QKeyEvent is valid because the event
    // type is tested first.
    if (o == DBEdit10 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F2
        && static_cast<QKeyEvent *>(e)->modifiers() == Qt::NoModifier) {
        // An exception must not pass through Qt's event dispatch, so the search runs inside the
        // guard.
        Application::guard([this] { DBEdit10KeyDown(); });
        return true;
    }
    // The hint appears while the key box has the focus and is cleared when it leaves. The event is
    // not consumed, so the box still handles its own focus change.
    if (o == DBEdit10 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->setText(e->type() == QEvent::FocusIn ? QStringLiteral("F2 - Buscar Chave entre as NFE cadastradas.")
                                                          : QString());
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter moves on like Tab. Returning true keeps the key from reaching the dialog,
            // where it could press a default button.
            focusNextChild();
            return true;
        }
    }
    return TfmShowPadrao::eventFilter(o, e);
}
