#include "equipment/traction.h"

#include <algorithm>
#include <cmath>

#include "base/sim_state.h"
#include "base/text.h"
#include "equipment/vehicle_registries.h"

// clang-format off
const std::array<float, kChs4SpeedRows> Chs4TractionSpeeds = {
    0, 2.5f, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};

const std::array<std::array<float, kChs4PositionColumns>, kChs4SpeedRows> Chs4TractionTable = {{
    {70, 140, 200, 240, 300, 380, 420, 440, 460, 480, 500, 520, 540, 560, 580, 600},
    {55, 110, 160, 200, 260, 340, 380, 420, 440, 460, 480, 500, 520, 540, 560, 580},
    {40, 85, 130, 170, 230, 300, 340, 380, 420, 440, 460, 480, 500, 520, 540, 560},
    {30, 55, 87, 125, 167, 215, 285, 340, 380, 420, 440, 460, 480, 500, 520, 540},
    {20, 30, 65, 90, 120, 167, 225, 295, 340, 380, 420, 440, 460, 480, 500, 520},
    {10, 20, 45, 67, 90, 127, 175, 230, 320, 340, 380, 420, 440, 460, 480, 500},
    {10, 10, 20, 35, 45, 77, 107, 147, 220, 300, 340, 380, 420, 440, 460, 480},
    {10, 10, 10, 20, 27, 45, 65, 97, 147, 205, 295, 340, 380, 420, 440, 460},
    {9, 10, 10, 10, 15, 20, 40, 65, 95, 140, 200, 280, 340, 380, 420, 440},
    {9, 9, 10, 10, 10, 10, 25, 40, 65, 90, 140, 200, 280, 340, 380, 420},
    {9, 9, 9, 10, 10, 10, 10, 25, 45, 67, 100, 145, 207, 290, 340, 380},
    {8, 9, 9, 9, 10, 10, 10, 10, 30, 47, 70, 105, 150, 207, 290, 340},
    {8, 8, 9, 9, 9, 9, 10, 10, 17, 33, 53, 76, 110, 155, 215, 287},
    {8, 8, 8, 9, 9, 9, 9, 10, 10, 25, 41, 59, 85, 115, 165, 213},
    {7, 8, 8, 8, 9, 9, 9, 9, 10, 15, 32, 47, 64, 90, 125, 160},
    {7, 7, 8, 8, 8, 8, 9, 9, 10, 10, 25, 37, 52, 68, 97, 127},
    {7, 7, 7, 8, 8, 8, 8, 9, 9, 10, 15, 30, 42, 57, 77, 100},
    {6, 7, 7, 7, 8, 8, 8, 8, 9, 10, 10, 25, 33, 46, 66, 83},
    {6, 6, 7, 7, 7, 7, 8, 8, 9, 9, 10, 15, 27, 38, 51, 67},
    {6, 6, 6, 7, 7, 7, 7, 8, 8, 9, 10, 10, 21, 30, 43, 57},
}};

const std::array<double, 6> Chs4FieldFactor = {1.0, 1.3, 1.46, 1.61, 1.74, 1.85};

const std::array<TVl82TractionRow, 18> Vl82TractionTable = {{
    {0, 1400, 3400}, {20, 700, 1700}, {23, 563, 1600}, {25, 408, 1500}, {27.5f, 299, 1400},
    {30, 212, 1300}, {35, 128, 1100}, {40, 86, 900}, {45, 56, 700}, {50, 36, 510},
    {55, 26, 348}, {60, 20, 252}, {65, 10, 187}, {70, 9, 142}, {80, 8, 89}, {90, 7, 58},
    {100, 6, 36}, {110, 5, 26},
}};

const std::array<TCurvePoint, 9> M62TractionCurve = {{
    {0, 357}, {10, 298}, {20, 200}, {30, 139}, {40, 107}, {50, 87}, {70, 62}, {100, 39}, {140, 0},
}};

const std::array<TVl80tNotch, 34> Vl80tNotchTable = {{
    {431, 134, 0, 0.012f},     {431, 134, 0, 0.012f},     {265.3f, 94, 0.12f, 0.012f},
    {191.6f, 75, 0.12f, 0.012f}, {149.9f, 54, 0.12f, 0.0105f}, {123.2f, 37.3f, 0, 0.009f},
    {104.5f, 33.3f, 0.12f, 0.009f}, {90.7f, 29.2f, 0.12f, 0.009f}, {80.2f, 25.2f, 0.12f, 0.0075f},
    {71.8f, 21.1f, 0, 0.006f}, {65.1f, 18.9f, 0.12f, 0.006f}, {59.5f, 16.7f, 0.12f, 0.006f},
    {54.7f, 14.4f, 0.12f, 0.0045f}, {50.7f, 12.2f, 0, 0.003f}, {47.2f, 11.3f, 0.12f, 0.003f},
    {44.2f, 10.4f, 0.12f, 0.003f}, {41.5f, 9.4f, 0.12f, 0.0015f}, {39.2f, 8.5f, 0, 0},
    {37.1f, 8.2f, 0.12f, 0.0015f}, {35.2f, 7.9f, 0.12f, 0.003f}, {33.5f, 7.6f, 0.12f, 0.003f},
    {31.9f, 7.3f, 0, 0.003f},  {30.5f, 7.2f, 0.12f, 0.0045f}, {29.2f, 7.1f, 0.12f, 0.006f},
    {28, 7, 0.12f, 0.006f},    {26.9f, 7, 0, 0.006f},     {25.9f, 7, 0.12f, 0.0075f},
    {25, 7, 0.12f, 0.009f},    {24.1f, 7, 0.12f, 0.009f}, {23.3f, 7, 0, 0.009f},
    {22.5f, 7.1f, 0.12f, 0.00105f}, {21.8f, 7.2f, 0.12f, 0.012f}, {21.2f, 7.3f, 0.12f, 0.012f},
    {20.5f, 7.5f, 0, 0.012f},
}};

const std::array<float, 6> Vl80tFieldTable = {1.0f, 0.0f, 1.0f, 0.7f, 0.52f, 0.43f};

const std::array<float, 57> Chs7StartResistance = {
    // positions 0..20, series connection
    2.49325f, 2.49325f, 1.91715f, 1.51175f, 1.26025f, 1.11095f, 0.89895f, 0.77265f, 0.6992f,
    0.62575f, 0.57355f, 0.49585f, 0.44155f, 0.38475f, 0.31555f, 0.2515f, 0.1869f, 0.1223f,
    0.0845f, 0.0469f, 0,
    // 21..38, series-parallel
    1.246625f, 1.246625f, 0.958575f, 0.755875f, 0.630125f, 0.555475f, 0.449475f, 0.386325f,
    0.312875f, 0.286775f, 0.249175f, 0.192375f, 0.157775f, 0.12575f, 0.06115f, 0.049f, 0.02345f, 0,
    // 39..56, parallel
    2.49325f, 2.49325f, 1.91715f, 1.51175f, 1.26025f, 1.11095f, 0.89895f, 0.77265f, 0.62575f,
    0.57355f, 0.49835f, 0.38475f, 0.31555f, 0.2515f, 0.1223f, 0.098f, 0.0469f, 0};

const std::array<float, 6> Chs7FieldFactor = {1.0f, 0.85f, 0.7f, 0.575f, 0.475f, 0.4f};
// clang-format on

float Udy = 0.0f, Udrt = 0.0f, Udr = 0.0f, Ud = 0.0f;

int RoundedPosition(double x) {
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(RoundHalfEven(std::clamp(x, -1.0e6, 1.0e6)));
}

namespace {

// Linear interpolation between the points of a curve whose speeds rise, in the interval
// lower <= k < upper; `Value(i)` gives the force of point i.
template <typename Speeds, typename Value>
double InterpolateBySpeed(const Speeds& speedOf, int count, double k, const Value& valueOf) {
    for (int i = 0; i + 1 < count; ++i) {
        const double lo = speedOf(i), hi = speedOf(i + 1);
        if (lo <= k && k < hi)
            return valueOf(i) + (valueOf(i + 1) - valueOf(i)) * (k - lo) / (hi - lo);
    }
    return 0.0;
}

// Force of the ChS4 table at speed row `row` and (rounded) position p in 1..32.
double Chs4ColumnValue(int row, int p) {
    const int upper = (p + 1) / 2; // column of the upper breakpoint 2 * upper
    const auto& r = Chs4TractionTable[static_cast<size_t>(row)];
    const double up = r[static_cast<size_t>(upper - 1)];
    if (p == 1) return up / 3.0;
    if (p % 2 == 0) return up;
    return (r[static_cast<size_t>(upper - 2)] + up) / 2.0;
}

template <typename T, size_t N> const T& Clamped(const std::array<T, N>& table, int index) {
    return table[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

// Moves the current toward its target at a rate that slows with the train's speed; a
// step that would overshoot lands on the target.
double RelaxCurrent(double current, double target) {
    const double r = 100.0 / (10.0 + TrainSpeed);
    const double d = target - current;
    if (d == 0.0) return current;
    const double next = current + d * r / 40.0;
    return std::fabs(next - target) > std::fabs(d) ? target : next;
}

} // namespace

float Chs4TractionForce(float position, float wheelSpeed, float fieldStage) {
    const double k = std::fabs(3.6 * wheelSpeed);
    const int p = RoundedPosition(static_cast<double>(position) + 0.1);
    if (p <= 0 || p > 32 || !(k < 160.0)) return 0.0f;
    const double force = InterpolateBySpeed(
        [](int i) { return static_cast<double>(Chs4TractionSpeeds[static_cast<size_t>(i)]); },
        kChs4SpeedRows, k, [p](int i) { return Chs4ColumnValue(i, p); });
    return static_cast<float>(force * LineVoltage / 25.0 *
                              Clamped(Chs4FieldFactor, RoundedPosition(fieldStage)));
}

float MotorCurrentFromForce(float force) {
    const double x = force;
    return static_cast<float>(x >= 35.0 ? (x - 35.0) * 900.0 / 172.0 + 400.0 : x * 400.0 / 35.0);
}

float Chs4MotorVoltage(float supplyVoltage, float position, float current) {
    // The divisor vanishes only at position 82, far past the controller's end.
    const double divisor = (32.0 - position) / 10.0 + 5.0;
    if (!(divisor > 0.0)) return 0.0f;
    const double u = position * 30.0 * supplyVoltage / 25.0 - current / divisor;
    return u < 0.0 ? 0.0f : static_cast<float>(u);
}

float Vl82TractionForce(uint8_t connection, float position, float wheelSpeed, float fieldStage) {
    const double k = std::fabs(3.6 * wheelSpeed);
    if (connection != 1 && connection != 2) return 0.0f;
    if (!(k < 110.0)) return 0.0f;
    const double f = InterpolateBySpeed(
        [](int i) { return static_cast<double>(Vl82TractionTable[static_cast<size_t>(i)].Speed); },
        static_cast<int>(Vl82TractionTable.size()), k,
        [connection](int i) {
            const auto& row = Vl82TractionTable[static_cast<size_t>(i)];
            return static_cast<double>(connection == 1 ? row.Connection1 : row.Connection2);
        });
    // A position below 0 would shrink the divisor toward 0 at -1: it counts as 0.
    const double divisor = std::max(0.0f, position) + 1.0;
    return static_cast<float>((0.2 * fieldStage + 1.0) * f / divisor);
}

float Vl82MotorCurrent(uint8_t connection, float force, float speedKmh) {
    const double f = std::fabs(force);
    if (speedKmh < 25.0f) return static_cast<float>(f * 1.35 * 2.08);
    if (connection == 1) return static_cast<float>(f * 1.35 * speedKmh / 12.0);
    if (connection == 2) return static_cast<float>(f * 1.35 * speedKmh / 24.0);
    return 0.0f;
}

float Vl82FieldCorrection(float fieldStage, float speedKmh, float limit) {
    if (fieldStage == 0.0f || speedKmh > limit) return 1.0f;
    return static_cast<float>(speedKmh / 180.0 + 0.5);
}

float M62TractionForce(float position, float speedKmh) {
    const double k = speedKmh;
    if (!(k < 140.0)) return 0.0f;
    const double f = InterpolateBySpeed(
        [](int i) { return static_cast<double>(M62TractionCurve[static_cast<size_t>(i)].Speed); },
        static_cast<int>(M62TractionCurve.size()), k,
        [](int i) { return static_cast<double>(M62TractionCurve[static_cast<size_t>(i)].Force); });
    return static_cast<float>(f / 6.0 * position / 15.0);
}

float Te10uTractionForce(float position, float speedKmh) {
    if (speedKmh > 20.0f) {
        // The hyperbola divides by the train's speed while the test is on the wheel's:
        // a slipping wheel at standstill would divide by 0, so the train's speed is
        // taken at least at 20 km/h, where both branches meet.
        const double s =
            TrainSpeedKmh < 0.0 ? std::min(TrainSpeedKmh, -20.0) : std::max(TrainSpeedKmh, 20.0);
        return static_cast<float>(6000.0 / s * position / 15.0 / 6.0);
    }
    return static_cast<float>((400.0 - 5.0 * speedKmh) * position / 15.0 / 6.0);
}

float Ed4mTractionForce(float position, float speedKmh) {
    const double c = position, k = speedKmh;
    if (c < 0.0) return static_cast<float>(c * k / 4.0);
    struct Band {
        double Top, Numerator, Offset, Knee, Share;
    };
    static constexpr Band bands[] = {
        {9, 400, 3, 17, 9}, {11, 700, 7, 17, 11}, {16, 900, 7, 37, 16}, {18, 1700, 9, 37, 18}};
    if (c <= 0.0) return 0.0f;
    for (const Band& b : bands) {
        if (c > b.Top) continue;
        const double e = k > b.Knee ? b.Numerator / (k - b.Knee) - b.Offset : 80.0;
        return static_cast<float>(c / b.Share * std::min(e, 80.0) / 4.0);
    }
    return 0.0f;
}

float Ed9mTractionForce(float position, float speedKmh) {
    const double c = position, k = speedKmh;
    if (c < 0.0) return static_cast<float>(c * k / 4.0);
    if (c == 0.0) return 0.0f;
    const double d = (k + 8.5) - 2.25 * c;
    // Near d = 0 the hyperbola grows without bound and past it turns negative while the
    // motors should pull hardest: at or below its value for d = 0 it is held there.
    double e = d > 0.0 ? std::min((75.0 * c + 250.0) / d - 15.0, 100.0) : 100.0;
    if (e < 0.0) e = 0.0;
    return static_cast<float>(e / 4.0);
}

float Vl80tFieldFactor(int direction) {
    if (direction < -1 || direction > 4) return 0.0f;
    return Vl80tFieldTable[static_cast<size_t>(direction + 1)];
}

float Vl80t_RunningNotch(float position) {
    if (position > 0.0f && position < 18.0f) return position - 1.0f < 0.0f ? 0.0f : position - 1.0f;
    if (position >= 18.0f && position <= 22.0f) return 17.0f;
    if (position > 22.0f && position <= 38.0f) return position - 5.0f;
    return 0.0f;
}

namespace {

// One evaluation of the VL80T motor at a current I and a field current f: the voltage
// drops, the rectified voltage and the current it drives.
struct TVl80tMotorPoint {
    double Udy = 0, Udrt = 0, Udr = 0, Ud = 0, Emf = 0, Target = 0;
};

struct TVl80tMotorInput {
    const TVl80tNotch* Row;
    double U, FieldFactor, Kmh;
    bool Powered;
};

TVl80tMotorPoint Vl80tMotorAt(const TVl80tMotorInput& in, double I, double f) {
    const TVl80tNotch& row = *in.Row;
    const double K = row.K, X = row.X, U = in.U;
    TVl80tMotorPoint p;
    // The reactor term changes sign past about 3100 A and the model runs on through it:
    // held above 0 it made the current jump between three values at a held notch. Only an
    // exact 0 is kept from dividing.
    double u = row.R0 + (3.947 - I * 0.000628 * 2.0);
    if (u == 0.0) u = 1e-9;
    const double a = X * (U * 0.66) / ((I * 2.0 + 0.001) * u);
    // The drops are kept as the single-precision figures the cab shows.
    p.Udy =
        static_cast<float>(I * ((a * 0.2 + 1.0) * 0.6366197723675814 * (U * X / 175000.0)) * 2.0);
    p.Udrt = static_cast<float>((1.89 / (K * K) + row.R + 0.0054) * (a * 0.18 + 0.88) * I * 2.0);
    p.Udr = static_cast<float>(std::sqrt(a * a * 0.13 + 1.0) * 0.0062 * I * 2.0);
    const double ud = in.Powered ? U - p.Udy - 0.7 * p.Udrt - p.Udr - 4.4 : 0.0;
    // Large currents drop more than the rectifier gives: the voltage stops at 0.
    p.Ud = std::max(ud, 0.0);
    const double emf = -5.2048122e-15 * std::pow(f, 5) + 1.425067e-11 * std::pow(f, 4) +
                       2.0529964e-9 * std::pow(f, 3) - 3.9460111e-5 * f * f + 0.0471444 * f;
    // The polynomial turns negative above about 2200 A of field current.
    p.Emf = std::max(emf, 0.0);
    const double b = in.FieldFactor;
    p.Target =
        std::clamp((p.Ud - std::fabs(in.Kmh) * p.Emf) / (b * 0.01095 + 0.03285), 0.0, 10000.0);
    return p;
}

// Where the target falls more steeply with the current than the relaxation follows, a
// step overshoots the rest current and the current alternates for ever at a held
// notch: no driver must see that. A step that would cross the rest current (the target,
// at the current and its own field, changes side) stops on it instead, found by
// bisection; a step that does not cross stays the relaxation's own, bit for bit.
double Vl80tStopAtRest(const TVl80tMotorInput& in, double from, double to) {
    const auto excess = [&](double x) {
        return Vl80tMotorAt(in, x, x * in.FieldFactor).Target - x;
    };
    const double start = excess(from);
    if (start == 0.0 || (start > 0.0) == (excess(to) > 0.0)) return to;
    double lo = from, hi = to;
    for (int k = 0; k < 60 && std::fabs(hi - lo) > 1e-4; ++k) {
        const double mid = 0.5 * (lo + hi);
        if ((excess(mid) > 0.0) == (start > 0.0))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

void Vl80tMotorModel(uint8_t nodeMinus, int8_t direction, TWheelset& wheelset, float voltage,
                     float notch, float fieldFactor) {
    const double b = fieldFactor;
    const double I = wheelset.MotorCurrent;
    const TVl80tNotch& row = Clamped(Vl80tNotchTable, RoundedPosition(notch));
    const TVl80tMotorInput in{&row, voltage * 0.9 / row.K, b, wheelset.WheelSpeedKmh,
                              notch > 0.0f && nodeMinus != 0};
    const TVl80tMotorPoint p = Vl80tMotorAt(in, I, wheelset.FieldCurrent);
    Udy = static_cast<float>(p.Udy);
    Udrt = static_cast<float>(p.Udrt);
    Udr = static_cast<float>(p.Udr);
    const double ud = p.Ud;
    Ud = static_cast<float>(ud);
    if (BogieCount >= 1) Bogies[1].MotorVoltage = static_cast<float>(ud - I * b * 0.01095);
    const double emf = p.Emf;
    wheelset.EmfPerKmh = static_cast<float>(emf);
    const double kmh = wheelset.WheelSpeedKmh;
    const double current = Vl80tStopAtRest(in, I, RelaxCurrent(I, p.Target));
    wheelset.MotorCurrent = static_cast<float>(current);
    wheelset.FieldCurrent = static_cast<float>(current * b);
    wheelset.MotorPower = static_cast<float>(current * ud / 1000.0);

    double losses = 0.0;
    if (std::fabs(kmh) >= 1.0) {
        losses = std::pow(0.01779 * std::fabs(kmh), 1.5) * 40.13 * emf * emf *
                     (1e-8 * (-7125.0 * current) + 17.95 * current * current * 1e-8 + 1.224) +
                 89.55 * std::fabs(kmh);
    }
    double force = 3.6 * emf * current / 1000.0;
    if (direction < 0) force = -force;
    if (direction == 0) force = 0.0;
    wheelset.TractiveForce =
        static_cast<float>(force - losses * (kmh / std::fabs(kmh + 0.001)) * 0.001 /
                                       (std::fabs(wheelset.WheelSpeed) + 0.1));
}

void Chs7MotorModel(int8_t direction, TWheelset& wheelset, float speedKmh, float resistance,
                    float voltage, float fieldFactor) {
    if (TrainSpeed >= 200.0) {
        wheelset.MotorCurrent = wheelset.FieldCurrent = wheelset.TractiveForce = 0.0f;
        return;
    }
    const double f = wheelset.FieldCurrent;
    const double emf = 4.0152488e-8 * f * f * f - 8.2693163e-5 * f * f + 0.0635872 * f;
    wheelset.EmfPerKmh = static_cast<float>(emf);
    const double target =
        std::max((voltage - std::fabs(speedKmh) * emf) / (resistance + 0.077), 0.0);
    const double current = RelaxCurrent(wheelset.MotorCurrent, target);
    wheelset.MotorCurrent = static_cast<float>(current);
    wheelset.FieldCurrent = static_cast<float>(current * fieldFactor);
    wheelset.TractiveForce = static_cast<float>(direction * 3.6 * emf * current / 1000.0);
}

double Product02(int32_t a, int32_t b) {
    return static_cast<double>(a) * b * 0.2;
}

void ResetTraction() {
    Udy = Udrt = Udr = Ud = 0.0f;
}
