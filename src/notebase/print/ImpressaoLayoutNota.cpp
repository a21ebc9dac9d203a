/*
 * Lays an invoicing out sheet by sheet on a text job, driven by the lines of a layout. The print
 * entry reads parameters and header, fills the fixed fields and opens the job; each sheet then
 * refreshes its own fields and walks the layout from the top. The current row and the item counter
 * run on across sheets, so sheets must be laid out in ascending order. The item block repeats its
 * lines per item until an item of another sheet turns up, and how it ends decides what later
 * fields print.
 */
#include "notebase/print/ImpressaoLayoutNota.h"

namespace {
const QString IMP_VIDE = QStringLiteral("VIDE ULTIMA NOTA FISCAL");

/// Item columns whose text is a code or a number: cut, it would print another value.
QString impNomeCampoInteiro(int campo)
{
    // A column named here makes textoColuna refuse a text that does not fit. One with an empty
    // name, such as 41, is cut instead, so a new numeric column needs a case here.
    switch (campo) {
    case 40: return QStringLiteral("código");
    case 42: return QStringLiteral("classificação fiscal");
    case 46: return QStringLiteral("quantidade");
    case 47: return QStringLiteral("valor unitário");
    case 48: return QStringLiteral("valor total");
    case 49: return QStringLiteral("alíquota de ICMS");
    case 50: return QStringLiteral("alíquota de IPI");
    case 51: return QStringLiteral("valor do IPI");
    case 207: return QStringLiteral("linha da classificação");
    case 209: return QStringLiteral("CFOP");
    default: return {};
    }
}
}

ImpressaoLayoutNota::ImpressaoLayoutNota(FonteNota &fonte, const LayoutNota &layout,
                                         std::unique_ptr<PreenchimentoNota> preenchimento)
    : m_fonte(fonte), m_layout(layout), m_preenchimento(std::move(preenchimento))
{
    if (!m_preenchimento)
        m_preenchimento = std::make_unique<PreenchimentoNota>();
}

void ImpressaoLayoutNota::imprime(TextPrintJob &job)
{
    try {
        const RegistroNota par = m_fonte.parametros();
        const RegistroNota cab = m_fonte.cabecalho();
        m_qtdLin = par.inteiro(QStringLiteral("QTDLIN"));
        m_qtdNfs = cab.inteiro(QStringLiteral("QTDNFS"));
        m_campos.limpa();
        // This must run before the first sheet: the base field rules keep the header, the
        // parameters and the amount in words here and read them again for sheets and items.
        m_preenchimento->fixos(m_campos, m_fonte);

        TextPrintSettings &st = job.settings();
        st.columns = 136;
        st.linesPerInch = 8;
        st.defaultPitch = 17;
        st.pageLength = par.inteiro(QStringLiteral("QTDNOT")) > 0 ? par.inteiro(QStringLiteral("QTDNOT")) : 66;
        st.transliterate = true;
        job.open();

        const int inicial = qMax(1, m_faixa.inicial);
        // The range is held within the invoicing: asked for sheets 2 to 9 of 3, it prints 2 and 3.
        // A first sheet above the last prints no sheet, yet the job is still opened and closed.
        const int final = m_faixa.final > 0 ? qMin(m_faixa.final, m_qtdNfs) : m_qtdNfs;
        m_linha = 0;
        m_item = 0;
        // blocoItens raises the counter before it reads, so the counter starts one below the first
        // item of the range: with first item 13 it is set to 12.
        if (inicial > 1)
            m_item = qMax(0, m_fonte.primeiroItemFolha(inicial) - 1);
        // The last sheet is told by the invoicing's count, not by the end of the range, so a copy
        // of sheet 1 of 3 still gets continuation marks.
        for (int folha = inicial; folha <= final; ++folha)
            imprimeFolha(job, folha, folha == m_qtdNfs);
        job.close();
    } catch (...) {
        job.abandon();
        throw;
    }
}

void ImpressaoLayoutNota::imprimeFolha(TextPrintJob &job, int folha, bool ultima)
{
    m_itensFolha = m_fonte.qtdItensFolha(folha);
    m_impressos = 0;
    m_inicioBloco = -1;
    m_preenchimento->folha(m_campos, m_fonte, folha, ultima);
    Estado estado = Estado::Fora;

    for (int i = 0; i < m_layout.quantidade(); ++i) {
        const QString &l = m_layout.linha(i);
        switch (LayoutNota::tipo(l)) {
        case LayoutNota::Tipo::Ignorada:
            break;
        case LayoutNota::Tipo::Salto: {
            const int avanco = LayoutNota::linhas(l, i);
            LayoutNota::coluna(l, i); // must be a number, not used
            m_linha += avanco + (l.contains(QLatin1String("Inicio")) && folha > 1 ? 1 : 0);
            break;
        }
        case LayoutNota::Tipo::NumeroNota: {
            const int avanco = LayoutNota::linhas(l, i);
            const int col = LayoutNota::coluna(l, i);
            if (avanco < 1 && col < 1)
                break;
            m_linha += avanco;
            job.print(m_linha, col, m_preenchimento->numeroNota(), TextStyle::BoldExpanded);
            break;
        }
        case LayoutNota::Tipo::Campo: {
            const int campo = LayoutNota::campo(l, i);
            const int avanco = LayoutNota::linhas(l, i);
            const int col = LayoutNota::coluna(l, i);
            if (avanco < 1 && col < 1)
                break;
            m_linha += avanco;
            imprimeCampo(job, campo, col, textoCampo(campo, folha, ultima, estado));
            break;
        }
        case LayoutNota::Tipo::BlocoItens:
            // The index moves to the block's last line, so the loop's own step goes on with the
            // line after it.
            i = blocoItens(job, i, folha, estado);
            break;
        }
    }
}

int ImpressaoLayoutNota::blocoItens(TextPrintJob &job, int i, int folha, Estado &estado)
{
    const int fim = i + LayoutNota::LinhasBloco - 1;
    if (fim >= m_layout.quantidade())
        throw ErroLayoutNota(QStringLiteral("Arquivo de configuração da nota fiscal, linha %1: o bloco de itens "
                                            "precisa de %2 linhas e o arquivo termina antes.")
                                 .arg(i + 1)
                                 .arg(LayoutNota::LinhasBloco));
    LayoutNota::linhas(m_layout.linha(i), i); // the opener's advance must be a number; it does not move the row

    for (;;) {
        ++m_impressos;
        ++m_item;
        if (m_inicioBloco < 0)
            m_inicioBloco = m_linha;
        const std::optional<RegistroNota> item = m_fonte.item(m_item);
        if (!item || item->inteiro(QStringLiteral("SEQNFS")) != folha) {
            // The counter stands on an item of another sheet, or past the last one. It steps back
            // so that the next sheet starts with that same item.
            --m_item;
            estado = item ? Estado::AposQuebra : Estado::Fora;
            // The rows after the block would print over the items that passed the rows the
            // form reserves for them.
            if (m_linha - m_inicioBloco > m_qtdLin)
                throw ErroLayoutNota(QStringLiteral("Os itens da folha %1 da nota fiscal ocupam %2 linhas e o formulário "
                                                    "reserva %3 linhas para os itens (Parâmetros do Faturamento, "
                                                    "quantidade de linhas de itens). Ajuste o arquivo de configuração "
                                                    "da nota fiscal ou os parâmetros.")
                                         .arg(folha)
                                         .arg(m_linha - m_inicioBloco)
                                         .arg(m_qtdLin));
            // The row after the block does not depend on how many rows the items took: a block
            // starting at row 20 with 30 reserved rows goes on from row 50, whether the items
            // ended at 25 or at 50.
            m_linha = m_inicioBloco + m_qtdLin;
            return fim;
        }
        m_preenchimento->item(m_campos, *item);
        // Each item opens one new row, and the plain columns do not apply their own advance;
        // fields 52, 126, 127 and 128 do. With the block starting at row 20, the first item prints
        // on 21.
        ++m_linha;
        for (int k = i; k <= fim; ++k) {
            const QString &l = m_layout.linha(k);
            if (l.trimmed().isEmpty())
                continue;
            const int campo = LayoutNota::campo(l, k);
            const int largura = LayoutNota::largura(l, k);
            const int avanco = LayoutNota::linhas(l, k);
            const int col = LayoutNota::coluna(l, k);
            // The numbers are read before "Sim" is looked for, so inside the block even a
            // switched-off line must hold valid numbers unless it is blank.
            if (largura < 1 || (avanco < 1 && col < 1) || !l.contains(QLatin1String("Sim")))
                continue;
            switch (campo) {
            case 52:
                if (!m_campos.texto(52).trimmed().isEmpty()) {
                    m_linha += avanco;
                    imprimeCampo(job, 52, col, m_campos.texto(52));
                }
                break;
            case 128: {
                const QString obs = m_preenchimento->observacaoItem(*item);
                if (obs.trimmed().isEmpty())
                    break;
                const int pecas = qMax(1, m_preenchimento->linhasObservacaoItem());
                for (int p = 0; p < pecas; ++p) {
                    // With a column of 40 and three pieces, the pieces start at characters 0, 40
                    // and 80. The first moves the row by the line's advance, later ones by 1, and
                    // a blank later piece takes no row.
                    const QString peca = obs.mid(qsizetype(p) * largura, largura).trimmed();
                    if (p > 0 && peca.isEmpty())
                        continue;
                    m_campos.setTexto(128, peca);
                    m_linha += p == 0 ? avanco : 1;
                    imprimeCampo(job, 128, col, peca);
                }
                break;
            }
            case 126:
            case 127:
                // Fields 126 and 127 print with the sheet's last item, when the running count
                // reaches the sheet's item count.
                if (m_preenchimento->temDescontoRodape() && m_impressos == m_itensFolha) {
                    m_linha += avanco;
                    imprimeCampo(job, campo, col, m_campos.texto(campo));
                }
                break;
            default:
                imprimeCampo(job, campo, col, textoColuna(campo, largura));
                break;
            }
        }
    }
}

QString ImpressaoLayoutNota::textoColuna(int campo, int largura) const
{
    const QString t = m_campos.texto(campo);
    const QString nome = impNomeCampoInteiro(campo);
    // Take ten blanks and "25", 12 characters, for a numeric column of 8: the 4 surplus characters
    // on the left are blank, so the last 8 are printed. A digit among those 4 leads to the error
    // below.
    if (t.size() <= largura || nome.isEmpty())
        return t.left(largura);
    // A number right-justified wider than its column loses only the blanks on its left.
    if (t.left(t.size() - largura).trimmed().isEmpty())
        return t.right(largura);
    throw ErroLayoutNota(QStringLiteral("Item %1 da nota fiscal: %2 \"%3\" não cabe nas %4 posições da sua coluna no "
                                        "arquivo de configuração da nota fiscal.")
                             .arg(m_item)
                             .arg(nome, t.trimmed())
                             .arg(largura));
}

QString ImpressaoLayoutNota::textoCampo(int campo, int folha, bool ultima, Estado estado) const
{
    // On the last sheet each field prints its own text. On the others the place of the line
    // counts: ahead of the item block the instalment fields are masked, after a break the carrier
    // and observation fields, with 187 reading "Continua 1/3" on sheet 1 of 3.
    if (!ultima) {
        // The instalments print on the last sheet only, the ninth to the twelfth (195 to 206)
        // as the first eight.
        if (estado == Estado::Fora && ((campo >= 131 && campo <= 160) || (campo >= 195 && campo <= 206)))
            return campo == 151 ? IMP_VIDE : QStringLiteral(" ");
        if (estado == Estado::AposQuebra) {
            if (campo == 67)
                return IMP_VIDE;
            if (campo >= 68 && campo <= 81)
                return QStringLiteral(" ");
            if (campo == 187)
                return QStringLiteral("Continua %1/%2").arg(folha).arg(m_qtdNfs);
            if (campo >= 188 && campo <= 194)
                return QStringLiteral(" ");
        }
    }
    return m_campos.texto(campo);
}

void ImpressaoLayoutNota::imprimeCampo(TextPrintJob &job, int campo, int coluna, const QString &texto)
{
    TextStyle estilo;
    // A field outside 1..210 or without a printable font moves the row but prints nothing.
    if (!CamposNota::valido(campo) || !CamposNota::estilo(m_campos.fonte(campo), estilo))
        return;
    job.print(m_linha, coluna, texto, estilo);
}
