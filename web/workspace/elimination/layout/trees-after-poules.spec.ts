import { describe, expect, it } from 'vitest';

import { finalsSeed, playedPoules, PRESET_TREES } from '../../../management/testing/poules-day';
import type { Match } from '../../../store/records/entities';
import { PAGE_TREE_OPTIONS } from '../../testing/tree-options';
import { buildEliminationTree } from './elimination-layout';

const WITH_THIRD_PLACE = ['FINALS-1-4', 'FINALS-1-2', 'FINALS-1-1', 'THIRD_PLACE'];

/** The round titles each proposed tree draws: principale, then complementaire. */
const TITLES: Record<number, string[][]> = {
  // Poules of 4, 3 and 3: four complementaire entries play their semi-finals at once.
  10: [WITH_THIRD_PLACE, ['FINALS-1-2', 'FINALS-1-1']],
  12: [WITH_THIRD_PLACE, ['FINALS-1-4', 'FINALS-1-2', 'FINALS-1-1']],
};

describe('the knock-out trees after poules as the discipline page draws them', () => {
  it.each([10, 12])('%i entries: each titled round holds a match to play; a third place that is not played is not drawn', async (count) => {
    const t = await playedPoules(count);
    for (const [i, { kind, thirdPlace }] of PRESET_TREES.entries()) {
      const stageId = await t.startFromSeeds(kind, [finalsSeed(t, t.poulesStageId, kind, thirdPlace)]);
      // Played out, a tree without third place holds its third-place match as skipped.
      await t.playOut(stageId);
      expect(t.reader.matchesByStage(stageId).some((match) => match.state === 'skipped'), kind).toBe(!thirdPlace);
      const [group] = t.reader.groupsByStage(stageId);
      const rounds: Match[][] = [...t.reader.roundsByGroup(group!._id)].sort((a, b) => a.order - b.order).map((round) => t.reader.matchesByRound(round._id));
      const tree = buildEliminationTree(rounds, { ...PAGE_TREE_OPTIONS, thirdPlaceMatch: thirdPlace })!;

      expect(tree.labelController!.labels.map((label) => label.name), kind).toEqual(TITLES[count]![i]);
      const columns = new Set(tree.controller.boxes.map((box) => box.position.x));
      const playing = new Set(tree.controller.boxes.filter((box) => box.match.state !== 'bye').map((box) => box.position.x));
      expect(playing, `${kind}: columns of byes only`).toEqual(columns);
      expect(tree.controller.boxes.filter((box) => box.match.state === 'skipped'), kind).toEqual([]);
    }
  });
});
