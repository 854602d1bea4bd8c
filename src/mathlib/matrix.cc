//------------------------------------------------------------------------------
//  matrix33 and matrix44 routines that are too large to inline.
//  Intermediate values are doubles; results are stored as floats.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"

namespace {

// The 4x4 matrix widened to double.
struct dmat4 {
    // The entries are widened once, so the minors, cofactors and determinants below are summed in
    // double.
    double a[4][4];
    explicit dmat4(const matrix44& m)
    {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                a[i][j] = m.m[i][j];
    }
};

// Determinant of the 3x3 minor that leaves out row r and column c.
double Minor3(const double a[4][4], int r, int c)
{
    // rows and cols list the three indices other than r and c: r 0 and c 1 give rows 1,2,3 and
    // cols 0,2,3.
    int rows[3], cols[3];
    for (int i = 0, n = 0; i < 4; i++)
        if (i != r) rows[n++] = i;
    for (int j = 0, n = 0; j < 4; j++)
        if (j != c) cols[n++] = j;
    const double m00 = a[rows[0]][cols[0]], m01 = a[rows[0]][cols[1]], m02 = a[rows[0]][cols[2]];
    const double m10 = a[rows[1]][cols[0]], m11 = a[rows[1]][cols[1]], m12 = a[rows[1]][cols[2]];
    const double m20 = a[rows[2]][cols[0]], m21 = a[rows[2]][cols[1]], m22 = a[rows[2]][cols[2]];
    // Expanded along the first row of the 3x3 minor.
    return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
}

double Cofactor(const double a[4][4], int r, int c)
{
    double minor = Minor3(a, r, c);
    // The sign comes from r + c: (0,0) keeps the minor and (0,1) negates it.
    return ((r + c) & 1) ? -minor : minor;
}

double Det4(const double a[4][4])
{
    double d = 0.0;
    // Laplace expansion along row 0: four cofactors, each of them a 3x3 determinant.
    for (int j = 0; j < 4; j++)
        d += a[0][j] * Cofactor(a, 0, j);
    return d;
}

// M = M * R for a rotation in the plane of the columns ca and cb: in every
// row, a' = a cos - b sin and b' = a sin + b cos.
template <int N>
void RotateColumns(float (&m)[N][N], int rows, int ca, int cb, double c, double s)
{
    // Only columns ca and cb change; rows is the matrix size (3 or 4), so the translation row of a
    // matrix44 turns as well.
    for (int i = 0; i < rows; i++) {
        double a = m[i][ca], b = m[i][cb];
        m[i][ca] = (float) (a * c - b * s);
        m[i][cb] = (float) (a * s + b * c);
    }
}

} // namespace

//------------------------------------------------------------------------------
//  matrix33
//------------------------------------------------------------------------------
void matrix33::RotateX(float a)
{
    // y' = y cos a - z sin a, z' = y sin a + z cos a
    RotateColumns<3>(m, 3, 1, 2, std::cos((double) a), std::sin((double) a));
}

// As in RotateX, the rotation is multiplied on the right, so for row vectors it acts after what
// the matrix already does.
void matrix33::RotateY(float a)
{
    // z' = z cos a - x sin a, x' = z sin a + x cos a
    RotateColumns<3>(m, 3, 2, 0, std::cos((double) a), std::sin((double) a));
}

void matrix33::RotateZ(float a)
{
    // x' = x cos a - y sin a, y' = x sin a + y cos a
    RotateColumns<3>(m, 3, 0, 1, std::cos((double) a), std::sin((double) a));
}

// The product is built in a temporary, so o may be this matrix itself.
matrix33& matrix33::operator*=(const matrix33& o)
{
    *this = *this * o;
    return *this;
}

// Row-by-column product summed in double; each entry is rounded to float once.
matrix33 operator*(const matrix33& a, const matrix33& b)
{
    matrix33 r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double sum = 0.0;
            for (int k = 0; k < 3; k++)
                sum += (double) a.m[i][k] * b.m[k][j];
            r.m[i][j] = (float) sum;
        }
    return r;
}

vector3 operator*(const vector3& v, const matrix33& m)
{
    // v is a row vector: each result component is v dotted with one column of m.
    double x = v.x, y = v.y, z = v.z;
    return vector3((float) (x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0]),
                   (float) (x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1]),
                   (float) (x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2]));
}

//------------------------------------------------------------------------------
//  matrix44
//------------------------------------------------------------------------------
matrix44::matrix44(const matrix33& m3)
{
    // Starting from the identity leaves the translation row at 0 and m[3][3] at 1 around the
    // copied 3x3 block.
    this->Ident();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i][j] = m3.m[i][j];
}

void matrix44::Set(const quaternion& q)
{
    // Expects a unit quaternion. The rotation is written in row-vector layout and any translation
    // is cleared, so (0,0,0,1) gives the identity matrix.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = (float) (1.0 - 2.0 * (y * y + z * z));
    m[0][1] = (float) (2.0 * (x * y + z * w));
    m[0][2] = (float) (2.0 * (x * z - y * w));
    m[0][3] = 0.0f;
    m[1][0] = (float) (2.0 * (x * y - z * w));
    m[1][1] = (float) (1.0 - 2.0 * (x * x + z * z));
    m[1][2] = (float) (2.0 * (y * z + x * w));
    m[1][3] = 0.0f;
    m[2][0] = (float) (2.0 * (x * z + y * w));
    m[2][1] = (float) (2.0 * (y * z - x * w));
    m[2][2] = (float) (1.0 - 2.0 * (x * x + y * y));
    m[2][3] = 0.0f;
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void matrix44::Transpose()
{
    // Only pairs above the diagonal are swapped, each of them once.
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++) {
            float t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

float matrix44::Det() const
{
    dmat4 d(*this);
    return (float) Det4(d.a);
}

bool matrix44::Invert()
{
    dmat4 d(*this);
    double det = Det4(d.a);
    // Only an exact 0 is refused, and the matrix is then left unchanged; a nearly singular matrix
    // inverts to very large entries.
    if (det == 0.0) return false;
    double inv = 1.0 / det;
    // Entry (i,j) of the inverse is cofactor (j,i) divided by the determinant.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            // The adjugate is the transposed cofactor matrix.
            m[i][j] = (float) (Cofactor(d.a, j, i) * inv);
    return true;
}

// Treats the matrix as affine: column 3 is not read and is written back as (0,0,0,1).
bool matrix44::InvertAffine()
{
    dmat4 d(*this);
    const double (&a)[4][4] = d.a;
    // Cofactors of the 3x3 block.
    double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    // Determinant of the 3x3 block, expanded along its first row.
    double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0) return false;
    double s = 1.0 / det;
    double r[3][3];
    // Column 0 of r holds the cofactors of row 0 of the block, the transposed layout that the
    // adjugate needs.
    r[0][0] = c00 * s;
    r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * s;
    r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * s;
    r[1][0] = c01 * s;
    r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * s;
    r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * s;
    r[2][0] = c02 * s;
    r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * s;
    r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * s;
    // New translation: -t * R^-1.
    double t[3];
    // Example: a pure translation by (5,0,0) gives the identity block and the translation
    // (-5,0,0).
    for (int j = 0; j < 3; j++)
        t[j] = -(a[3][0] * r[0][j] + a[3][1] * r[1][j] + a[3][2] * r[2][j]);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            m[i][j] = (float) r[i][j];
        m[i][3] = 0.0f;
    }
    m[3][0] = (float) t[0];
    m[3][1] = (float) t[1];
    m[3][2] = (float) t[2];
    m[3][3] = 1.0f;
    return true;
}

void matrix44::Translate(const vector3& t)
{
    for (int i = 0; i < 4; i++) {
        // Adds w times t to each row, which equals this matrix times a translation on the right;
        // for an affine matrix only row 3 changes, by t.
        double w = m[i][3];
        m[i][0] = (float) (m[i][0] + w * t.x);
        m[i][1] = (float) (m[i][1] + w * t.y);
        m[i][2] = (float) (m[i][2] + w * t.z);
    }
}

void matrix44::RotateX(float a)
{
    // y' = y cos a - z sin a, z' = y sin a + z cos a
    RotateColumns<4>(m, 4, 1, 2, std::cos((double) a), std::sin((double) a));
}

void matrix44::RotateY(float a)
{
    // z' = z cos a - x sin a, x' = z sin a + x cos a
    RotateColumns<4>(m, 4, 2, 0, std::cos((double) a), std::sin((double) a));
}

void matrix44::RotateZ(float a)
{
    // x' = x cos a - y sin a, y' = x sin a + y cos a
    RotateColumns<4>(m, 4, 0, 1, std::cos((double) a), std::sin((double) a));
}

void matrix44::RotateAxis(const vector3& axis, float angle)
{
    // The axis is normalized first, so its length does not matter.
    vector3 u = axis;
    u.Normalize();
    const double x = u.x, y = u.y, z = u.z;
    // t is 1 - cos, the weight of the part along the axis.
    const double c = std::cos((double) angle), s = std::sin((double) angle), t = 1.0 - c;
    const double r[3][3] = {
        { c + x * x * t,     x * y * t - z * s, x * z * t + y * s },
        { x * y * t + z * s, c + y * y * t,     y * z * t - x * s },
        { x * z * t - y * s, y * z * t + x * s, c + z * z * t     },
    };
    // Multiplies the first three columns by r on the right; column 3 is untouched, so each row
    // keeps its w.
    for (int i = 0; i < 4; i++) {
        double v0 = m[i][0], v1 = m[i][1], v2 = m[i][2];
        for (int j = 0; j < 3; j++)
            m[i][j] = (float) (v0 * r[0][j] + v1 * r[1][j] + v2 * r[2][j]);
    }
}

// Treats both matrices as affine: only their 3x3 blocks and translation rows are used.
void matrix44::MultiplyAffine(const matrix44& b)
{
    for (int i = 0; i < 4; i++) {
        double v0 = m[i][0], v1 = m[i][1], v2 = m[i][2];
        for (int j = 0; j < 3; j++) {
            double sum = v0 * b.m[0][j] + v1 * b.m[1][j] + v2 * b.m[2][j];
            // Row 3 also adds b's translation, so a point moved by this matrix is then moved by b.
            if (i == 3) sum += b.m[3][j];
            m[i][j] = (float) sum;
        }
    }
    // The last column is forced to (0,0,0,1), and any projection part the matrix held is dropped.
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

quaternion matrix44::GetQuaternion() const
{
    // Indices 0..2 stand for x, y, z; a negative value under a root counts
    // as 0.
    double q[4];  // x, y, z, w
    double trace = (double) m[0][0] + m[1][1] + m[2][2];
    // With a positive trace, s = sqrt(trace + 1) is above 1, so k stays finite. Example: the
    // identity gives trace 3, s 2, w 1 and x, y, z 0.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0);
        q[3] = s * 0.5;
        double k = 0.5 / s;
        q[0] = ((double) m[1][2] - m[2][1]) * k;
        q[1] = ((double) m[2][0] - m[0][2]) * k;
        q[2] = ((double) m[0][1] - m[1][0]) * k;
    } else {
        // Otherwise the largest diagonal entry picks the component whose root is taken; j and k
        // are the next two axes in cyclic order.
        int i = (m[1][1] > m[0][0]) ? 1 : 0;
        if (m[2][2] > m[i][i]) i = 2;
        int j = (i + 1) % 3;
        int k = (j + 1) % 3;
        double r = (double) m[i][i] - ((double) m[j][j] + m[k][k]) + 1.0;
        if (r < 0.0) r = 0.0;
        double s = std::sqrt(r);
        q[i] = s * 0.5;
        double c = 0.5 / s;
        q[3] = ((double) m[j][k] - m[k][j]) * c;
        q[j] = ((double) m[j][i] + m[i][j]) * c;
        q[k] = ((double) m[k][i] + m[i][k]) * c;
    }
    // The result is not normalized again; each part is rounded to float once after the double
    // math.
    return quaternion((float) q[0], (float) q[1], (float) q[2], (float) q[3]);
}

void matrix44::LookAt(const vector3& target, const vector3& up)
{
    // The position is kept; z points from the target to the position, so the matrix looks down -z
    // toward the target.
    vector3 z = this->GetTranslation() - target;
    z.Normalize();
    vector3 x = up.Cross(z);
    x.Normalize();
    vector3 y = z.Cross(x);
    // The three axis rows get 0 in column 3, and row 3, the position, stays.
    this->SetRow(0, vector4(x, 0.0f));
    this->SetRow(1, vector4(y, 0.0f));
    this->SetRow(2, vector4(z, 0.0f));
}

void matrix44::PerspFovRh(float fovY, float aspect, float zNear, float zFar)
{
    // f is the cotangent of half the vertical field of view: 90 degrees gives f 1.
    double f = 1.0 / std::tan((double) fovY * 0.5);
    double nf = (double) zNear - (double) zFar;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = 0.0f;
    m[0][0] = (float) (f / aspect);
    m[1][1] = (float) f;
    // Depth maps to 0 at z = -zNear and to 1 at z = -zFar: at z = -zNear, (-zNear*zFar +
    // zNear*zFar)/(zNear - zFar) is 0.
    m[2][2] = (float) (zFar / nf);
    // -1 puts -z into w, so the later divide by w gives the perspective.
    m[2][3] = -1.0f;
    m[3][2] = (float) ((double) zNear * zFar / nf);
}

void matrix44::OrthoRh(float width, float height, float zNear, float zFar)
{
    double nf = (double) zNear - (double) zFar;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            m[i][j] = 0.0f;
    // x from -width/2 to width/2 and y from -height/2 to height/2 map to -1..1.
    m[0][0] = (float) (2.0 / width);
    m[1][1] = (float) (2.0 / height);
    // Depth is 0 at z = -zNear and 1 at z = -zFar, as in PerspFovRh but linear in z.
    m[2][2] = (float) (1.0 / nf);
    m[3][2] = (float) (zNear / nf);
    m[3][3] = 1.0f;
}

vector3 matrix44::TransformPoint(const vector3& v) const
{
    double x = v.x, y = v.y, z = v.z;
    // A point with w 1: the translation row is added, column 3 is ignored and nothing is divided.
    return vector3((float) (x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]),
                   (float) (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]),
                   (float) (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]));
}

vector3 matrix44::TransformVector(const vector3& v) const
{
    double x = v.x, y = v.y, z = v.z;
    // A direction: the translation row is left out.
    return vector3((float) (x * m[0][0] + y * m[1][0] + z * m[2][0]),
                   (float) (x * m[0][1] + y * m[1][1] + z * m[2][1]),
                   (float) (x * m[0][2] + y * m[1][2] + z * m[2][2]));
}

vector3 matrix44::TransformCoord(const vector3& v) const
{
    double x = v.x, y = v.y, z = v.z;
    double rx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    double ry = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    double rz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    double rw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    // A w of exactly 0 leaves the result undivided.
    if (rw != 0.0) {
        rx /= rw;
        ry /= rw;
        rz /= rw;
    }
    return vector3((float) rx, (float) ry, (float) rz);
}

matrix44& matrix44::operator*=(const matrix44& o)
{
    *this = *this * o;
    return *this;
}

matrix44 operator*(const matrix44& a, const matrix44& b)
{
    matrix44 r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
                sum += (double) a.m[i][k] * b.m[k][j];
            r.m[i][j] = (float) sum;
        }
    return r;
}

vector4 operator*(const vector4& v, const matrix44& m)
{
    double x = v.x, y = v.y, z = v.z, w = v.w;
    // Row vector times matrix, summed in double; each component is rounded to float once.
    return vector4((float) (x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0]),
                   (float) (x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1]),
                   (float) (x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2]),
                   (float) (x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + w * m.m[3][3]));
}
