/*
 * Keeps a fixed menu of foods in one constant list and hands it out by reference. The list is
 * built on the first call, and later calls return the same object without copying.
 */
#include "core/diet/common_foods.h"

using namespace Qt::StringLiterals;

namespace Diet {

const QList<CommonFood> &commonFoods()
{
    // As a local static it is initialised once, even if threads race for the first call. Each
    // energy figure belongs to the portion beside it, not to 100 g: the 210 g bowl in the first
    // row counts 300 kcal.
    static const QList<CommonFood> foods{
        {u"공깃밥"_s, u"1공기 210g"_s, 300},
        {u"현미밥"_s, u"1공기 210g"_s, 290},
        {u"김밥"_s, u"1줄"_s, 450},
        {u"라면"_s, u"1봉"_s, 500},
        {u"김치찌개"_s, u"1인분"_s, 250},
        {u"된장찌개"_s, u"1인분"_s, 180},
        {u"비빔밥"_s, u"1그릇"_s, 600},
        {u"제육볶음"_s, u"1인분"_s, 480},
        {u"불고기"_s, u"1인분"_s, 400},
        {u"삼겹살"_s, u"1인분 200g"_s, 660},
        {u"치킨"_s, u"2조각"_s, 450},
        {u"짜장면"_s, u"1그릇"_s, 700},
        {u"짬뽕"_s, u"1그릇"_s, 690},
        {u"돈가스"_s, u"1인분"_s, 700},
        {u"떡볶이"_s, u"1인분"_s, 480},
        {u"샐러드"_s, u"1접시"_s, 150},
        {u"닭가슴살"_s, u"100g"_s, 110},
        {u"삶은 달걀"_s, u"1개"_s, 75},
        {u"고구마"_s, u"1개 150g"_s, 190},
        {u"바나나"_s, u"1개"_s, 90},
        {u"사과"_s, u"1개"_s, 110},
        {u"우유"_s, u"1컵 200ml"_s, 130},
        {u"아메리카노"_s, u"1잔"_s, 10},
        {u"카페라테"_s, u"1잔"_s, 180},
        {u"식빵"_s, u"1장"_s, 100},
        {u"샌드위치"_s, u"1개"_s, 400},
        {u"햄버거 세트"_s, u"1세트"_s, 1000},
        {u"피자"_s, u"2조각"_s, 550},
        {u"맥주"_s, u"500ml"_s, 230},
        {u"소주"_s, u"1병"_s, 400},
    };
    return foods;
}

} // namespace Diet
