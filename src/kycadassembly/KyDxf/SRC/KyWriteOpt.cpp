/*
 * Writes a drawing as a DXF file through a temporary file. writeDxf creates the temporary beside
 * the target and writes every section through a KyFiniteRealWriter tied to a KyWriteContext. It
 * renames the temporary over the target only when the writer closed successfully and the file ends
 * with EOF. writeSections fixes the section order: header variables, linetypes, layers, block
 * records and blocks come from the drawing, and the other tables are fixed. On any failure the
 * temporary's destructor removes it and the target keeps its bytes.
 */
#include "KyWriteOpt.h"

#include <cassert>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "IKyDxf.h"
#include "KcCmColor.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KrxDbgRbList.h"
#include "KyDebugText.h"
#include "KyDxfData.h"
#include "KyFile.h"
#include "KyFiniteRealWriter.h"
#include "KyOptBlockTable.h"
#include "KyOptEntity.h"
#include "KyOptLayerTable.h"
#include "KyOptLineTypeTable.h"
#include "KyResbufUtils.h"
#include "KyWriteContext.h"
#include "resbuf.h"

namespace
{
// The temporary file of one write, beside its target: created exclusively,
// removed again unless it was put in place.
class WriteOptTemporaryFile
{
public:
    WriteOptTemporaryFile() = default;
    ~WriteOptTemporaryFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    WriteOptTemporaryFile(const WriteOptTemporaryFile&) = delete;
    WriteOptTemporaryFile& operator=(const WriteOptTemporaryFile&) = delete;

    // Creates a new empty file named after `target`; false when none can be
    // made (a missing folder, among others).
    bool create(const std::string& target)
    {
        // The serial is shared by all writes of the process, and together with the process id it
        // gives names such as "a.dxf.kytmp4321-7".
        static unsigned serial = 0;
        // Up to 16 names are tried. Only a name already held by an existing file leads to trying
        // the next one.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string path = target + ".kytmp" + std::to_string(long(::getpid())) + "-" +
                                     std::to_string(++serial);
            KyFile file;
            // The file is only created here and closed at once; the writer opens it again by path.
            if (file.Open(path.c_str(), KyFile::modeCreate | KyFile::modeCreateNew)) {
                file.Close();
                m_path = path;
                return true;
            }
            // A path that opens for reading already exists, so the failure was a name clash and
            // another name is tried.
            if (std::FILE* existing = std::fopen(path.c_str(), "rb"))
                std::fclose(existing);
            else
                return false; // not a name clash: the folder refuses the file
        }
        return false;
    }
    const std::string& path() const { return m_path; }
    // Puts the file in place of `target`; false, removing it, when that fails.
    bool replace(const std::string& target)
    {
        // If rename fails, m_path is kept, so the destructor removes the temporary.
        if (std::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
};

// True when the file ends with the 0 "EOF" group: every earlier group was
// written, since a stream that failed once writes nothing further.
bool writeOptEndsWithEof(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char tail[16] = {};
    size_t count = 0;
    // Seeks to the last 16 bytes. A file shorter than that fails the first seek and is read from
    // its start instead.
    if (std::fseek(file, -long(sizeof(tail)), SEEK_END) == 0 || std::fseek(file, 0, SEEK_SET) == 0)
        count = std::fread(tail, 1, sizeof(tail), file);
    std::fclose(file);
    const std::string text(tail, count);
    const std::string ending = "\n  0\nEOF\n";
    // For example, a file ending "...\n  0\nEOF\n" passes, while one cut off after "  0\n" fails.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The group code of $DWGCODEPAGE's value.
constexpr int kCodePageGroupCode = 3;

// The point variables whose value has no third coordinate in a DXF header.
bool writeOptIsTwoDimensionalVariable(const KyStringA& name)
{
    // Names are compared exactly, so they must be upper-case and given without the "$".
    static const char* const names[] = {"LIMMIN", "LIMMAX", "PLIMMIN", "PLIMMAX", "GRIDUNIT", "VIEWCTR"};
    for (const char* twoDimensional : names)
        if (name == twoDimensional)
            return true;
    return false;
}

} // namespace

KyWriteOpt::KyWriteOpt() = default;

KyWriteOpt::~KyWriteOpt() = default;

bool KyWriteOpt::writeDxf(KcDbDatabase* database, const char* fileName)
{
    assert(database != nullptr && "pSrcDatabase != 0");
    // Reset first, so that a write refused early reports 0 rather than the count of an earlier
    // write.
    m_replacedValues = 0;
    if (!fileName || !*fileName) {
        m_strError = "文件路径为空";
        return false;
    }
    if (!database)
        return false;
    const std::string target(fileName);
    // Declared before the writer, so that the writer closes before the file
    // is removed.
    WriteOptTemporaryFile temporary;
    if (!temporary.create(target))
        return false;

    std::unique_ptr<DL_Dxf> dxf(new (std::nothrow) DL_Dxf());
    if (!dxf) {
        KyT::Bug("memory faild");
        return false;
    }
    // The writer takes the context by reference and counts replaced values into it, so the context
    // must be created first and outlive the writer.
    KyWriteContext context(database, dxf.get());
    std::unique_ptr<KyFiniteRealWriter> writer(
        new (std::nothrow) KyFiniteRealWriter(temporary.path().c_str(), DL_VERSION_2000, context));
    // On this return the temporary's destructor removes the empty file.
    if (!writer || writer->openFailed())
        return false;
    writeSections(context, *writer);
    writer->dxfEOF();
    // close reports whether the file was written out. The writer is reset right after, so the file
    // is closed before its tail is checked and it is renamed.
    const bool written = writer->close();
    writer.reset();
    // Read from the context once the writer is gone, since the writer counted into it while
    // writing.
    m_replacedValues = context.replacedValues();
    if (m_replacedValues != 0) {
        const std::string line = "KyDxf: " + std::to_string(m_replacedValues) +
                                 " values that were not finite were written as a reader takes them: " + target;
        KyT::Bug(line.c_str());
    }
    // The target is replaced only when both close and the EOF check pass. Otherwise the
    // temporary's destructor removes the file.
    if (!written || !writeOptEndsWithEof(temporary.path()))
        return false;
    return temporary.replace(target);
}

bool KyWriteOpt::writeSections(KyWriteContext& context, DL_WriterA& writer)
{
    DL_Dxf& dxf = *context.dxf();
    // writeHeader starts the HEADER section. writeHeaderVariables adds the remaining variables and
    // ends the section.
    dxf.writeHeader(writer);
    writeHeaderVariables(context, writer);

    writer.sectionTables();
    // TABLES comes out in the order VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE,
    // BLOCK_RECORD.
    dxf.writeVPort(writer);
    KyOptLineTypeTable(&context).writeLinetypes(writer);
    KyOptLayerTable(&context).writeLayers(writer);
    // Before DIMSTYLE, which refers to it.
    writer.tableStyle(1);
    dxf.writeStyle(writer, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    writer.tableEnd();
    dxf.writeView(writer);
    dxf.writeUcs(writer);
    writer.tableAppid(1);
    dxf.writeAppid(writer, "ACAD");
    writer.tableEnd();
    dxf.writeDimStyle(writer, 2.5, 1.25, 0.625, 0.625, 2.5);
    writeBlockRecords(context, writer);
    writer.sectionEnd();

    // One block-table writer gives both the BLOCKS section and the model-space entities of
    // ENTITIES.
    KyOptBlockTable blocks(&context);
    blocks.writeBlocks(writer);
    writer.sectionEntities();
    blocks.writeBlockEntities("*Model_Space", writer);
    writer.sectionEnd();

    dxf.writeObjects(writer);
    dxf.writeObjectsEnd(writer);
    return true;
}

void KyWriteOpt::writeBlockRecords(KyWriteContext& context, DL_WriterA& writer)
{
    DL_Dxf& dxf = *context.dxf();
    // The head and the three layout records.
    dxf.writeBlockRecord(writer);
    // Each block name is converted into the file's code page with fileText.
    for (const KyStringA& name : writtenBlockNames(context.database()))
        dxf.writeBlockRecord(writer, context.fileText(name.c_str()));
    writer.tableEnd();
}

bool KyWriteOpt::writeHeaderVariables(KyWriteContext& context, DL_WriterA& writer)
{
    KcDbDatabase* database = context.database();
    // Always named, so that any reader decodes the file's strings. The
    // variable holds an index; a file names the code page.
    writer.dxfString(9, "$DWGCODEPAGE");
    writer.dxfString(kCodePageGroupCode, context.fileCodePageName());
    std::vector<KyStringA> names;
    IKyDxf::GetAllSysVarName(names, database);
    for (const KyStringA& name : names) {
        // ACADVER and HANDSEED come from writeHeader, and DWGCODEPAGE, in any letter case, was
        // written above, so none of them is written twice.
        if (name == "ACADVER" || name == "HANDSEED" || name.CompareNoCase("DWGCODEPAGE") == 0)
            continue;
        int code = 0;
        // A variable whose group code the plug-in does not know is left out of the file.
        if (!KyDxfData::instance().getGroupCode(name, code))
            continue;
        const std::string tagged = "$" + std::string(name.c_str());
        // GetSysVar fills this buffer. A variable it does not return kNorm for is skipped.
        KrxDbgRbList value(Ky::kcutNewRb(KyRb::kShort));
        if (!value.data() || IKyDxf::GetSysVar(name.c_str(), value.data(), database) != KyRb::kNorm)
            continue;
        const resbuf& rb = *value.data();
        switch (IKyDxf::DXFToType(rb.type)) {
        case KyRb::kReal:
            writer.dxfString(9, tagged);
            writer.dxfReal(code, rb.value.real);
            break;
        case KyRb::kLong: {
            int number = rb.value.longValue;
            // CECOLOR's long value is read into a KcCmColor and written as that colour's DXF
            // index.
            if (name == "CECOLOR") {
                KcCmColor color;
                color.setColor(uint32_t(rb.value.longValue));
                number = dxfIndexFromColor(color);
            }
            writer.dxfString(9, tagged);
            writer.dxfInt(code, number);
            break;
        }
        case KyRb::kShort:
            writer.dxfString(9, tagged);
            writer.dxfInt(code, int(rb.value.shortValue));
            break;
        case KyRb::kString:
            writer.dxfString(9, tagged);
            // A null string is written as an empty one.
            writer.dxfString(code, context.fileText(rb.value.string ? rb.value.string : ""));
            break;
        case KyRb::k3dPoint:
        case KyRb::kPoint:
            writer.dxfString(9, tagged);
            writer.dxfReal(code, rb.value.point[0]);
            // The Y and Z codes are the X code plus 10 and 20. For example, a point under code 10
            // is written with codes 10, 20 and 30.
            writer.dxfReal(code + 10, rb.value.point[1]);
            if (!writeOptIsTwoDimensionalVariable(name))
                writer.dxfReal(code + 20, rb.value.point[2]);
            break;
        // Other types write nothing, not even the variable name, so the file never holds a name
        // without a value.
        default:
            break;
        }
    }
    writer.sectionEnd();
    return true;
}
